#!/usr/bin/env bash
# Installs Debian's Noto font packages, so that the start-up benchmark can be
# run as on a desktop with a large font set (over 2,000 fonts), then prints
# the count. The packages (about 85 MB to download, 450 MB installed) are for
# this measurement only; remove them afterwards with
#   apt-get remove fonts-noto-core fonts-noto-extra fonts-noto-ui-core fonts-noto-ui-extra
# Run as root, then: xvfb-run -a build/bench/startup/brindlemoor_bench_startup
#
# On a machine shared with other work, whose programs would see the new fonts,
# unpack the same packages into a folder instead, leaving the machine's fonts
# as they are, and point fontconfig at them for the benchmark only:
#   many-fonts.sh --here DIR
#   FONTCONFIG_FILE=DIR/fonts.conf xvfb-run -a build/bench/startup/brindlemoor_bench_startup
# (rm -r DIR removes them.)
set -euo pipefail

packages=(fonts-noto-core fonts-noto-extra fonts-noto-ui-core fonts-noto-ui-extra)

if [ "${1:-}" = "--here" ]; then
    [ -n "${2:-}" ] || {
        echo "usage: $0 [--here DIR]" >&2
        exit 2
    }
    mkdir -p "$2"
    here="$(cd "$2" && pwd)"
    # Into apt's own cache, as an install would fetch them; nothing is installed.
    DEBIAN_FRONTEND=noninteractive apt-get install -y --download-only --no-install-recommends \
        "${packages[@]}" >&2
    for package in "${packages[@]}"; do
        deb="$(ls /var/cache/apt/archives/"${package}"_*.deb | tail -n 1)"
        dpkg-deb -x "$deb" "$here/root"
    done
    cat >"$here/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$here/cache</cachedir>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <dir>$here/root/usr/share/fonts</dir>
</fontconfig>
CONF
    export FONTCONFIG_FILE="$here/fonts.conf"
    echo "export FONTCONFIG_FILE=$FONTCONFIG_FILE" >&2
else
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${packages[@]}" >&2
fi
fc-cache >/dev/null
count="$(fc-list | wc -l)"
echo "fonts installed (fc-list | wc -l): $count"
[ "$count" -ge 2000 ] || {
    echo "fewer than 2,000 fonts: the benchmark would not measure a large font set" >&2
    exit 1
}
