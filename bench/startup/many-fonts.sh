#!/usr/bin/env bash
# Installs Debian's Noto font packages, so that the start-up benchmark can be
# run as on a desktop with a large font set (over 2,000 fonts), then prints
# the count. The packages (about 85 MB to download, 450 MB installed) are for
# this measurement only; remove them afterwards with
#   apt-get remove fonts-noto-core fonts-noto-extra fonts-noto-ui-core fonts-noto-ui-extra
# Run as root, then: xvfb-run -a build/bench/startup/brindlemoor_bench_startup
set -euo pipefail

packages=(fonts-noto-core fonts-noto-extra fonts-noto-ui-core fonts-noto-ui-extra)
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${packages[@]}" >&2
fc-cache >/dev/null
count="$(fc-list | wc -l)"
echo "fonts installed (fc-list | wc -l): $count"
[ "$count" -ge 2000 ] || {
    echo "fewer than 2,000 fonts: the benchmark would not measure a large font set" >&2
    exit 1
}
