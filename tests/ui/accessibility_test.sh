#!/usr/bin/env bash
# What a screen reader hears: starts the real editor on an X display (run
# under xvfb-run) inside a private D-Bus session with its own accessibility
# bus, and reads the main window, the about window (Alt+A), the main window
# with a state loaded after switching members with real keys, and a message
# box (a missing file named on the command line) over AT-SPI.
#   accessibility_test.sh PATH/TO/brindlemoor-editor
set -euo pipefail

editor="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    command -v dbus-run-session >/dev/null || {
        echo "FAIL: dbus-run-session is missing (Debian: dbus-daemon)" >&2
        exit 1
    }
    exec dbus-run-session -- "${BASH_SOURCE[0]}" "$@"
fi
. "$here/x_session.sh"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "$launcher is missing (Debian: at-spi2-core)"
# Debian's interpreter, which has the AT-SPI bindings, whatever python3 is first on PATH.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing (Debian: python3-pyatspi)"

# Qt talks to the accessibility bus only when it is asked to or an assistive
# technology has said it runs.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$launcher" --launch-immediately &
track $!

"$editor" &
pid=$!
track "$pid"
window="$(window_named '^Brindlemoor Editor v1\.0$')" ||
    fail "the editor window did not appear"
xdotool windowfocus --sync "$window"
"$python" "$here/accessibility_tree.py" editor || fail "the main window"

xdotool key --clearmodifiers alt+a
"$python" "$here/accessibility_tree.py" about || fail "the about window"
kill "$pid"
wait "$pid" 2>/dev/null || true

# A state of zeros: the offset alone locates the block.
state="$HOME/state.zs1"
head -c 42854 /dev/zero >"$state"
"$editor" "$state" &
pid=$!
track "$pid"
window="$(window_named '^Brindlemoor Editor v1\.0$')" ||
    fail "the editor window did not appear with a state"
xdotool windowfocus --sync "$window"
# Two members on, then into the first box.
xdotool key --clearmodifiers ctrl+Tab ctrl+Tab Tab
"$python" "$here/accessibility_tree.py" member 3 Level || fail "member 3, focus in a box"
xdotool key --clearmodifiers ctrl+shift+Tab
"$python" "$here/accessibility_tree.py" member 2 Level || fail "member 2, focus in a box"
"$python" "$here/accessibility_tree.py" strip 2 || fail "the focus back on the strip"
kill "$pid"
wait "$pid" 2>/dev/null || true

missing="$HOME/missing.zst"
"$editor" "$missing" &
pid=$!
track "$pid"
"$python" "$here/accessibility_tree.py" alert \
    "Could not load \"$missing\": it could not be opened (No such file or directory)." ||
    fail "the message box"
echo "PASS"
