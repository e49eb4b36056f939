#!/usr/bin/env bash
# Real drag and drop between two programs on an X display (run under
# xvfb-run): files dragged from another window onto the editor with the
# mouse, through the X drag-and-drop protocol. One state opens and becomes
# the file Save writes to, and the drop is a copy, never a move; two files
# are refused and change nothing.
#   real_drop_test.sh PATH/TO/brindlemoor-editor PATH/TO/brindlemoor-drag-source
set -euo pipefail

editor="$(realpath "$1")"
source_program="$(realpath "$2")"
. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

# States of known bytes: every byte 0x55, so ExpP reads 0x55555555 and is
# limited to 2147483 (9B C4 20 00) when the member is shown.
block=42470
for name in a.zs1 b.zs1; do
    head -c $((block + 384 + 100)) /dev/zero | tr '\0' '\125' >"$HOME/$name"
done
cp "$HOME/a.zs1" "$HOME/original"
exp_p() { od -An -tx1 -j $((block + 1)) -N4 "$1" | tr -d ' '; }

"$editor" &
track $!
window="$(window_named '^Brindlemoor Editor v1\.0$')" ||
    fail "the editor window did not appear"

# drag FILE...: drags the files from a new source window onto the editor's
# boxes and prints how the source saw the drop end. The button is let go
# once the editor has answered the source: the drop goes by that answer.
drag() {
    local log="$HOME/drag.log"
    "$source_program" "$@" >"$log" 2>/dev/null &
    local source_pid=$!
    track "$source_pid"
    local source
    source="$(window_named '^drag source$')" || fail "the drag source did not appear"
    xdotool mousemove --window "$source" 50 50 mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --window "$window" $((60 + step * 10)) $((60 + step * 3))
    done
    wait_until grep -q '^answer ' "$log" || fail "the editor did not answer the drag over it"
    xdotool mouseup 1
    wait_until grep -qv '^answer ' "$log" || fail "the drag did not end when the button was let go"
    kill "$source_pid" 2>/dev/null || true
    grep -v '^answer ' "$log"
}

# Alt+A opens the about window, and Escape closes it: once it has shown, the
# editor has handled every key typed before.
keys_handled() {
    xdotool key --clearmodifiers alt+a
    local about
    about="$(window_named '^About Brindlemoor Editor$')" || fail "Alt+A did not open the about window"
    xdotool windowfocus --sync "$about"
    xdotool key --clearmodifiers Escape
    window_gone '^About Brindlemoor Editor$' || fail "the about window did not close"
    xdotool windowfocus --sync "$window"
}

# Two files: refused, and Save stays disabled, so Ctrl+S writes nothing.
result="$(drag "$HOME/a.zs1" "$HOME/b.zs1")"
[ "$result" = refused ] || fail "two files were taken ($result)"
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+s
keys_handled
cmp -s "$HOME/a.zs1" "$HOME/original" || fail "a refused drop changed a file"

# One file: taken as a copy, opened, and Save writes its limited values.
result="$(drag "$HOME/a.zs1")"
[ "$result" = copy ] || fail "one file ended as '$result', not copy"
[ -f "$HOME/a.zs1" ] || fail "the dropped file is gone"
# The editor opens a dropped file from its event loop once the drop is over,
# and shows no sign of it outside; a Save before does nothing. So Save is
# pressed again, each time after a while without the saved bytes: the wait
# ends on the bytes, the while only spaces the presses.
saved() { [ "$(exp_p "$HOME/a.zs1")" = 9bc42000 ]; }
saved_after_save() {
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers ctrl+s
    local wait_seconds=3
    wait_until saved
}
wait_until saved_after_save || fail "the dropped file was not opened and saved"
[ "$(exp_p "$HOME/b.zs1")" = 55555555 ] || fail "the other file changed"
echo "PASS"
