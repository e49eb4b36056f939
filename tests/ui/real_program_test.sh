#!/usr/bin/env bash
# Starts the real editor on an X display (run under xvfb-run), checks that its
# window comes up with its caption and size, opens and cancels the file
# dialog (Ctrl+O, Escape), opens and closes the about window (Alt+A, Escape)
# and leaves with Alt+F, E (File > Exit). Then starts it twice more with a
# file named on the command line: a state, which opens, is edited by keys
# and saved (once under a Latin-1 name, not UTF-8), and a missing file, which
# gets one message over the window.
#   real_program_test.sh PATH/TO/brindlemoor-editor
set -euo pipefail

editor="$(realpath "$1")"
. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

"$editor" &
pid=$!
track "$pid"

window="$(window_named '^Brindlemoor Editor v1\.0$')" ||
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

xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+o
dialog="$(window_named '^Open$')" ||
    fail "Ctrl+O did not open the file dialog"
xdotool windowfocus --sync "$dialog"
xdotool key --clearmodifiers Escape
window_gone '^Open$' || fail "Escape did not cancel the dialog"
wait_until focused "$window" || fail "the editor did not get the focus back after the file dialog"

xdotool key --clearmodifiers alt+a
about="$(window_named '^About Brindlemoor Editor$')" ||
    fail "Alt+A did not open the about window"
xdotool windowfocus --sync "$about"
xdotool key --clearmodifiers Escape
window_gone '^About Brindlemoor Editor$' || fail "the about window did not close"
wait_until focused "$window" || fail "the editor did not get the focus back after the about window"

exit_by_menu "$pid" "$window"

# A state of known bytes: every byte 0x55, so member 1's Level reads 85.
states="$HOME/states"
mkdir "$states"
block=42470
size=$((block + 384 + 100))
head -c "$size" /dev/zero | tr '\0' '\125' >"$states/slot.zs1"
cp "$states/slot.zs1" "$states/original"

# Named relative to the folder the program starts in.
(cd "$states" && exec "$editor" slot.zs1) &
pid=$!
track "$pid"
window="$(window_named '^Brindlemoor Editor v1\.0$')" ||
    fail "the editor window did not appear when started with a file"
# The program opens the named file in the first pass of its event loop,
# before any key can reach it, and handles keys in the order they come: once
# the window has the focus, no key needs to wait for the one before.
xdotool windowfocus --sync "$window"
# The file is open: Tab leads from the tab strip into txtLevel, whose text is
# selected on the way in, and 42 replaces it. The member keys work from the
# box, and the focus stays in it: Level becomes 42, 44 and 45 in members 1,
# 2 and 3, and member 4 keeps its 85. Ctrl+S writes the block.
level_in() {  # level_in LEVEL KEY...: the keys, then LEVEL typed into txtLevel
    local level="$1"
    shift
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
    done
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 50 "$level"
}
xdotool key --clearmodifiers Tab
xdotool type --delay 50 42
level_in 44 ctrl+Next ctrl+Next ctrl+shift+Tab
level_in 45 ctrl+Tab ctrl+Tab ctrl+Prior
xdotool key --clearmodifiers ctrl+s
wait_until differs "$states/slot.zs1" "$states/original" || fail "Ctrl+S wrote nothing"
exit_by_menu "$pid" "$window"
levels="$(for member in 0 1 2 3; do od -An -tu1 -j $((block + member * 96)) -N1 "$states/slot.zs1"; done | tr -s ' \n' ' ')"
[ "$levels" = " 42 44 45 85 " ] ||
    fail "the members' levels are$levels, not 42 44 45 85: the named file did not open, a member key failed, or the save did"
cmp -s <(head -c "$block" "$states/slot.zs1") <(head -c "$block" "$states/original") ||
    fail "a byte before the party block changed"
cmp -s <(tail -c +$((block + 385)) "$states/slot.zs1") <(tail -c +$((block + 385)) "$states/original") ||
    fail "a byte after the party block changed"
[ "$(stat -c %s "$states/slot.zs1")" = "$size" ] || fail "the file's length changed"

# A name that is not UTF-8 (Latin-1, as on old disks) opens by its bytes,
# and saves.
latin1="$(printf 'caf\351.zs1')"
cp "$states/original" "$states/$latin1"
"$editor" "$states/$latin1" &
pid=$!
track "$pid"
window="$(window_named '^Brindlemoor Editor v1\.0$')" ||
    fail "the editor window did not appear when started with a Latin-1 name"
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers Tab
xdotool type --delay 50 42
xdotool key --clearmodifiers ctrl+s
# Had the name not opened, a message would have come up before the keys and
# kept them from the window: the wait ends on a write or on a message.
saved_or_message() {
    differs "$states/$latin1" "$states/original" || ! none_shown '^Brindlemoor Editor$'
}
wait_until saved_or_message || fail "Ctrl+S wrote nothing to the state with a Latin-1 name"
none_shown '^Brindlemoor Editor$' || fail "the Latin-1 name did not open (a message came up)"
exit_by_menu "$pid" "$window"
[ "$(od -An -tu1 -j "$block" -N1 "$states/$latin1" | tr -d ' ')" = 42 ] ||
    fail "the state with a Latin-1 name was not saved"
[ "$(ls "$states" | wc -l)" = 3 ] || fail "saving the Latin-1 name made another file: $(ls "$states")"

# A file that can't be opened: one message over the window, which stays.
"$editor" "$states/gone.zs1" &
pid=$!
track "$pid"
message="$(window_named '^Brindlemoor Editor$')" ||
    fail "no message for a missing file named on the command line"
xdotool windowfocus --sync "$message"
xdotool key --clearmodifiers Return
window_gone '^Brindlemoor Editor$' || fail "the message did not close"
window="$(xdotool search --onlyvisible --name '^Brindlemoor Editor v1\.0$' | head -n 1)" ||
    fail "the editor window went away with the message"
kill -0 "$pid" || fail "the program ended after the message"
exit_by_menu "$pid" "$window"
echo "PASS"
