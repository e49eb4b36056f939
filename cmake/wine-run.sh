#!/usr/bin/env bash
# Runs a Windows program under wine in its own prefix, made on first use:
#   wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# The test machinery runs every cross-built test program through this.
set -euo pipefail

prefix="$1"
shift
wine="$(command -v wine64 || command -v wine || true)"
[ -n "$wine" ] || [ ! -x /usr/lib/wine/wine64 ] || wine=/usr/lib/wine/wine64
if [ -z "$wine" ]; then
    echo "wine-run.sh: wine is not installed (Debian package wine64)" >&2
    exit 1
fi

export WINEPREFIX="$prefix"
# No prompt to install Mono or Gecko, which nothing here uses; and no debug
# chatter in the tests' output.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG="${WINEDEBUG:--all}"

# Two tests may start at once: one makes the prefix, the other waits.
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if [ ! -f "$prefix/system.reg" ]; then
            "$wine" wineboot -i >/dev/null 2>&1
        fi
    ) 9>"$prefix.lock"
fi
# A wineserver that outlives each program: starting one per test costs
# seconds, reusing it a fraction of one. A second one started while one runs
# ends at once. Its output is not the test's, so it holds none of its pipes.
"$(dirname "$wine")/wineserver" -p 30 </dev/null >/dev/null 2>&1 &
exec "$wine" "$@"
