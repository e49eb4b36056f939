#!/usr/bin/env bash
# system-install.sh BUILD_DIR
# Installs the Debian package on this machine with apt-get, as a user would,
# and starts the installed editor under Xvfb until its window shows. It
# changes the machine (the package's dependencies stay installed), so it runs
# only when BRINDLEMOOR_SYSTEM_INSTALL_TEST=1; otherwise it reports a skip.
set -euo pipefail
build="$1"

if [ "${BRINDLEMOOR_SYSTEM_INSTALL_TEST:-}" != 1 ]; then
    echo "skipped: set BRINDLEMOOR_SYSTEM_INSTALL_TEST=1 to install the package on this machine"
    exit 77
fi

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo -n "$@"; fi
}
apt_install() {
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$@"
}

work="$(mktemp -d)"
installed_before=0
if dpkg-query -W -f='${Status}' brindlemoor-editor 2>/dev/null | grep -q "install ok installed"; then
    installed_before=1
fi
cleanup() {
    if [ "$installed_before" -eq 0 ]; then
        as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q brindlemoor-editor >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    exit 1
}
debs=("$work"/brindlemoor-editor_*.deb)
deb="${debs[0]}"

# A path with a slash makes apt-get install the file and fetch its Depends.
apt_install "$deb" || { as_root apt-get update -q && apt_install "$deb"; }
dpkg-query -W -f='${Status}\n' brindlemoor-editor | grep -q "install ok installed"
[ "$(command -v brindlemoor-editor)" = /usr/bin/brindlemoor-editor ]
desktop-file-validate /usr/share/applications/org.example.BrindlemoorEditor.desktop

# No maintainer script of ours: the file triggers of shared-mime-info and
# desktop-file-utils have rebuilt the system's caches, so a state named *.zst
# is a state and the editor is the application that opens it.
printf 'ZSNES Save State File V0.6\x1a\x3c' >"$work/state.zst"
type="$(GIO_USE_VFS=local gio info -a standard::content-type "$work/state.zst" |
    sed -n 's/^ *standard::content-type: //p')"
echo "a state named state.zst is: $type"
[ "$type" = application/x-zsnes-state ]
grep -Eq '^application/x-zsnes-state=(.*;)?org\.example\.BrindlemoorEditor\.desktop;' \
    /usr/share/applications/mimeinfo.cache
echo "Arial is drawn with: $(fc-match Arial)"
fc-match Arial | grep -q "Liberation Sans"

# Start the installed program the way the menu does, with Qt's default
# platform plugin, and wait for its window.
env -u QT_QPA_PLATFORM xvfb-run -a bash -c '
    brindlemoor-editor &
    pid=$!
    if window="$(timeout 60 xdotool search --sync --onlyvisible --name "^Brindlemoor Editor" | head -n 1)" &&
        [ -n "$window" ]; then
        echo "editor window shown: $(xdotool getwindowname "$window")"
        kill -0 "$pid"
        kill "$pid"
        wait "$pid" || true
    else
        echo "FAIL: no editor window appeared"
        kill "$pid" 2>/dev/null || true
        exit 1
    fi
'
echo "system install ok"
