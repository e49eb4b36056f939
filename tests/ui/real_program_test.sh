#!/usr/bin/env bash
# Starts the real editor on an X display (run under xvfb-run), checks that its
# window comes up with its caption and size, opens and cancels the file
# dialog (Ctrl+O, Escape), opens and closes the about window (Alt+A, Escape)
# and leaves with Alt+F, E (File > Exit).
#   real_program_test.sh PATH/TO/brindlemoor-editor
set -euo pipefail

editor="$1"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

export HOME="$(mktemp -d)"  # Qt's file dialog keeps its history under HOME
export XDG_RUNTIME_DIR="$HOME/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$HOME"' EXIT

"$editor" &
pid=$!

window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Brindlemoor Editor v1\.0$' | head -n 1)" ||
    fail "the editor window did not appear"
[ "$(xdotool getwindowname "$window")" = "Brindlemoor Editor v1.0" ] || fail "wrong caption"

# Without a window manager the window has no frame: its size is the client area
# below the menu bar (290 x 227) plus the menu bar.
geometry="$(xdotool getwindowgeometry "$window")"
echo "$geometry"
width="$(sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1/p' <<<"$geometry")"
height="$(sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\2/p' <<<"$geometry")"
[ "$width" = 290 ] || fail "width $width, not 290"
[ "$height" -gt 227 ] && [ "$height" -lt 300 ] || fail "height $height"

# Waits until no visible window has the given caption.
gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# Waits until the editor window has the keyboard focus again.
editor_focused() {
    for _ in $(seq 100); do
        [ "$(xdotool getwindowfocus)" = "$window" ] && return 0
        sleep 0.1
    done
    return 1
}

xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+o
dialog="$(timeout 30 xdotool search --sync --onlyvisible --name '^Open$' | head -n 1)" ||
    fail "Ctrl+O did not open the file dialog"
xdotool windowfocus --sync "$dialog"
xdotool key --clearmodifiers Escape
gone '^Open$' || fail "Escape did not cancel the dialog"
editor_focused || fail "the editor did not get the focus back after the file dialog"

xdotool key --clearmodifiers alt+a
about="$(timeout 30 xdotool search --sync --onlyvisible --name '^About Brindlemoor Editor$' | head -n 1)" ||
    fail "Alt+A did not open the about window"
xdotool windowfocus --sync "$about"
xdotool key --clearmodifiers Escape
gone '^About Brindlemoor Editor$' || fail "the about window did not close"
editor_focused || fail "the editor did not get the focus back after the about window"

xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+f
# The File menu is a second window of the program.
for _ in $(seq 100); do
    [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -ge 2 ] && break
    sleep 0.1
done
[ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -ge 2 ] ||
    fail "Alt+F did not open the File menu"
xdotool key --clearmodifiers e
status=0
timeout 30 tail --pid="$pid" -f /dev/null || fail "File > Exit did not end the program"
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "PASS"
