#!/usr/bin/env bash
# The real editor as a native Wayland client. weston runs nested in the X
# display of xvfb-run (its x11 backend); the editor gets no DISPLAY and talks
# to weston alone. Keys typed with xdotool into weston's X window reach the
# Wayland client weston has focused. With a state named on the command line,
# Tab and typing change member 1's Level and Ctrl+S saves it; each window is
# maximised with a click on its title bar's button and the edits go on; Ctrl+O
# shows the file dialog and Alt+A the about window; Alt+F, E ends the program. Then no
# qt.qpa warning may have been printed and no X window may belong to the
# editor. Fails, never skips, when weston is missing.
#   wayland_test.sh PATH/TO/brindlemoor-editor
set -euo pipefail

editor="$(realpath "$1")"
. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
command -v weston >/dev/null || fail "weston is missing (Debian: weston)"
command -v xwininfo >/dev/null || fail "xwininfo is missing (Debian: x11-utils)"
[ -n "${DISPLAY:-}" ] || fail "no X display for weston: run under xvfb-run"

command -v weston-debug >/dev/null || fail "weston-debug is missing (Debian: weston)"
# Waits give 180 s, as keys pass through X, weston and Wayland to the
# editor, which on a loaded machine (or under the sanitizers) has taken over
# a minute.
wait_seconds=180

# --debug: weston-debug reads where weston shows each window.
socket="wayland-brindlemoor-$$"
weston --backend=x11-backend.so --socket="$socket" --width=800 --height=600 \
    --idle-time=0 --debug --log="$HOME/weston.log" &
weston=$!
track "$weston"
wait_until test -S "$XDG_RUNTIME_DIR/$socket" || {
    cat "$HOME/weston.log" >&2 || true
    fail "weston did not start"
}
compositor="$(timeout 60 xdotool search --sync --classname '^weston' | head -n 1)" ||
    fail "weston's window did not appear on the X display"
# The X focus goes to weston before the editor starts, and stays: weston
# takes the keyboard from its clients while its X window loses the focus.
xdotool windowfocus --sync "$compositor"

# A state of known bytes: every byte 0x55, so member 1's Level reads 85.
block=42470
size=$((block + 384 + 100))
state="$HOME/slot.zs1"
head -c "$size" /dev/zero | tr '\0' '\125' >"$state"
cp "$state" "$HOME/original"

# WAYLAND_DEBUG logs the client's protocol messages to its standard error:
# the windows it makes, and where weston sends the keyboard.
log="$HOME/editor.log"
env -u DISPLAY -u XAUTHORITY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
    WAYLAND_DEBUG=client "$editor" "$state" 2>"$log" &
pid=$!
track "$pid"

# logged FROM REGEX [SECONDS]: waits up to SECONDS (180) until the log has a
# line matching REGEX after its first FROM lines; fails if the editor ends
# first. A wait of the full 180 s that runs out shows the log's last lines.
logged() {
    local from="$1" regex="$2" end=$((SECONDS + ${3:-180}))
    until tail -n +"$((from + 1))" "$log" | grep -Eq -- "$regex"; do
        kill -0 "$pid" 2>/dev/null || {
            tail -n 20 "$log" >&2
            fail "the editor ended while waiting for: $regex"
        }
        [ "$SECONDS" -lt "$end" ] || {
            [ -n "${3:-}" ] || tail -n 40 "$log" >&2
            return 1
        }
        sleep 0.1
    done
}
lines() { wc -l <"$log"; }
# The id of the newest toplevel window with this title after line FROM.
toplevel_titled() {
    tail -n +"$(($1 + 1))" "$log" | grep -F "set_title(\"$2\")" | tail -n 1 |
        sed -E 's/.*xdg_toplevel@([0-9]+)\.set_title.*/\1/'
}
keyboard_enter='wl_keyboard@[0-9]+\.enter\('
# Taps Shift until the editor hears a key: weston forwards X keys only once it
# has taken in the X focus, and drops those that come before.
keys_reach_editor() {
    local from
    for _ in $(seq 30); do
        from="$(lines)"
        xdotool key shift
        logged "$from" 'wl_keyboard@[0-9]+\.key\(' 2 && return 0
    done
    return 1
}

logged 0 'wl_display@1\.get_registry' || fail "the editor did not connect to weston"
logged 0 'set_title\("Brindlemoor Editor v1\.0"\)' || fail "the editor window did not appear"
logged 0 "$keyboard_enter" || fail "weston did not give the editor window the keyboard"
tr '\0' '\n' <"/proc/$pid/environ" | grep -q '^DISPLAY=' && fail "the editor has a DISPLAY"
keys_reach_editor || fail "keys typed into weston's window do not reach the editor"

# The file is open: Tab leads from the tab strip into txtLevel, whose text is
# selected on the way in, 42 replaces it, and Ctrl+S writes the block.
xdotool key --clearmodifiers Tab
xdotool type --delay 50 42
xdotool key --clearmodifiers ctrl+s
level() { od -An -tu1 -j "$block" -N1 "$state" | tr -d ' '; }
# Read again at each try: the value comes once the editor has saved.
level_is() { [ "$(level)" = "$1" ]; }
wait_until level_is 42 ||
    fail "member 1's Level in the file is $(level), not 42: typing or Ctrl+S did not arrive"
cmp -s <(head -c "$block" "$state") <(head -c "$block" "$HOME/original") ||
    fail "a byte before the party block changed"
cmp -s <(tail -c +$((block + 385)) "$state") <(tail -c +$((block + 385)) "$HOME/original") ||
    fail "a byte after the party block changed"
[ "$(stat -c %s "$state")" = "$size" ] || fail "the file's length changed"

# Qt draws the title bars itself under weston, with a maximise button whatever
# the window's flags, and the windows are fixed in size. Each is maximised
# with a real click on that button; weston then requires the window to take
# the size it gives, or it ends the program. The edits must survive, and be
# saved.

# surface_of TOPLEVEL: the xdg_surface and wl_surface ids under a toplevel.
surface_of() {
    local xdg
    xdg="$(grep -E "xdg_surface@[0-9]+\.get_toplevel\(new id xdg_toplevel@$1\)" "$log" |
        tail -n 1 | sed -E 's/.*xdg_surface@([0-9]+)\.get_toplevel.*/\1/')"
    echo "$xdg $(grep -E "get_xdg_surface\(new id xdg_surface@$xdg, wl_surface@[0-9]+\)" "$log" |
        tail -n 1 | sed -E 's/.*wl_surface@([0-9]+)\)$/\1/')"
}
# geometry_of XDG_SURFACE: the window's last described size, "WIDTH HEIGHT"
# (the title bar and borders included: Qt draws them into the surface).
geometry_of() {
    grep -E "xdg_surface@$1\.set_window_geometry\(" "$log" | tail -n 1 |
        sed -E 's/.*set_window_geometry\(-?[0-9]+, -?[0-9]+, ([0-9]+), ([0-9]+)\)$/\1 \2/'
}
# shown_at SURFACE: "X Y WIDTH HEIGHT" of the surface as weston shows it now,
# in its output, which fills weston's X window; nothing if it shows none.
shown_at() {
    WAYLAND_DISPLAY="$socket" weston-debug scene-graph 2>/dev/null | awk -v id="surface ID $1," '
        index($0, id) { found = 1; next }
        found && /position:/ {
            gsub(/[(),>-]/, " ")
            print $2, $3, $4 - $2, $5 - $3
            exit
        }'
}
# origin_of XDG SURFACE: where the window's top-left corner lies in weston's
# X window, once weston shows it at the size the editor last described: then
# weston has taken in everything the editor asked of that window until then.
origin_of() {
    local xdg="$1" surface="$2" size x="" y="" width height
    size="$(geometry_of "$xdg")"
    at_described_size() {
        kill -0 "$pid" 2>/dev/null || return 0  # no use waiting
        read -r x y width height <<<"$(shown_at "$surface")"
        [ "${width:-} ${height:-}" = "$size" ]
    }
    wait_until at_described_size && kill -0 "$pid" 2>/dev/null && echo "$x $y"
}
# still_running WHAT XDG SURFACE: weston shows the window at its described
# size, as it does only once it has taken in the editor's last commit; a
# protocol error there would have ended the editor.
still_running() {
    local what="$1"
    origin_of "$2" "$3" >/dev/null && kill -0 "$pid" 2>/dev/null || {
        tail -n 20 "$log" >&2
        grep -i error "$HOME/weston.log" >&2 || true
        fail "the editor ended after $what"
    }
}
# maximise TITLE: clicks the maximise button of the newest window with that
# title. weston must configure it at a size of its own, and the window must
# then describe itself at exactly that size.
maximise() {
    local title="$1" id xdg surface at ox oy width height from size
    id="$(toplevel_titled 0 "$title")"
    read -r xdg surface <<<"$(surface_of "$id")"
    at="$(origin_of "$xdg" "$surface")" || fail "weston does not show \"$title\" at its size"
    read -r ox oy <<<"$at"
    read -r width height <<<"$(geometry_of "$xdg")"
    from="$(lines)"
    # Qt's maximise button: 18 pixels square, 8 + 18 + 5 from the right edge.
    xdotool mousemove --window "$compositor" $((ox + width - 40)) $((oy + 15)) click 1
    logged "$from" "xdg_toplevel@$id\.configure\([1-9][0-9]*, [1-9][0-9]*," ||
        fail "the click did not maximise \"$title\""
    size="$(tail -n +"$((from + 1))" "$log" | grep -E "xdg_toplevel@$id\.configure\([1-9]" |
        tail -n 1 | sed -E 's/.*configure\(([0-9]+), ([0-9]+),.*/\1, \2/')"
    logged "$from" "xdg_surface@$xdg\.set_window_geometry\(0, 0, $size\)" ||
        fail "\"$title\" did not take the maximised size ($size)"
    still_running "maximising \"$title\"" "$xdg" "$surface"
}

# The editor: maximised, its title double-clicked, back to its size with the
# button, and a corner dragged; then the box still takes typing and Ctrl+S.
maximise "Brindlemoor Editor v1.0"
editor_id="$(toplevel_titled 0 "Brindlemoor Editor v1.0")"
read -r editor_xdg editor_surface <<<"$(surface_of "$editor_id")"
at="$(origin_of "$editor_xdg" "$editor_surface")" || fail "weston does not show the editor at its size"
read -r ox oy <<<"$at"
read -r width height <<<"$(geometry_of "$editor_xdg")"
from="$(lines)"
xdotool mousemove --window "$compositor" $((ox + width / 2)) $((oy + 15)) click --repeat 2 --delay 100 1
# Both clicks reached the editor: press, release, press, release.
clicks_heard() {
    [ "$(tail -n +"$((from + 1))" "$log" | grep -cE 'wl_pointer@[0-9]+\.button\(')" -ge 4 ]
}
wait_until clicks_heard || fail "the double click on its title did not reach the editor"
still_running "a double click on its title" "$editor_xdg" "$editor_surface"
from="$(lines)"
xdotool mousemove --window "$compositor" $((ox + width - 40)) $((oy + 15)) click 1
logged "$from" "xdg_surface@$editor_xdg\.set_window_geometry\(0, 0, 296, 278\)" ||
    fail "the editor did not come back to its own size"
still_running "coming back from maximised" "$editor_xdg" "$editor_surface"
at="$(origin_of "$editor_xdg" "$editor_surface")" || fail "weston does not show the editor at its size"
read -r ox oy <<<"$at"
# The top left corner, away from the keyboard weston shows at the bottom of
# its output for text input.
from="$(lines)"
xdotool mousemove --window "$compositor" $((ox + 1)) $((oy + 1)) mousedown 1
xdotool mousemove_relative --sync -- -30 -20 mousemove_relative --sync -- -30 -20 mouseup 1
logged "$from" "xdg_toplevel@$editor_id\.resize\(" || fail "a drag on its corner asked for no resize"
still_running "a drag on its corner" "$editor_xdg" "$editor_surface"
[ "$(geometry_of "$editor_xdg")" = "296 278" ] || fail "a drag changed the editor's size"
# ctrl+a selects the box's text, which the new value replaces.
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 43
xdotool key --clearmodifiers ctrl+s
wait_until level_is 43 ||
    fail "member 1's Level in the file is $(level), not 43, after the editor was maximised"

# The about window: maximised, closed, and the edits go on.
from="$(lines)"
xdotool key --clearmodifiers alt+a
logged "$from" 'set_title\("About Brindlemoor Editor"\)' || fail "Alt+A did not open the about window"
logged "$from" "$keyboard_enter" || fail "the about window did not get the keyboard"
maximise "About Brindlemoor Editor"
from="$(lines)"
xdotool key --clearmodifiers Escape
logged "$from" "$keyboard_enter" || fail "the editor did not get the keyboard back from the about window"
keys_reach_editor || fail "keys do not reach the editor after the maximised about window"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 44
xdotool key --clearmodifiers ctrl+s
wait_until level_is 44 ||
    fail "member 1's Level in the file is $(level), not 44, after the about window was maximised"

# The question: another program changes the party on disk, so Save asks;
# maximised, it is answered Overwrite (Alt+O).
printf '\001' | dd of="$state" bs=1 seek="$block" conv=notrunc status=none
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 45
from="$(lines)"
xdotool key --clearmodifiers ctrl+s
logged "$from" 'set_title\("Brindlemoor Editor"\)' || fail "Save did not ask about the changed file"
logged "$from" "$keyboard_enter" || fail "the question did not get the keyboard"
maximise "Brindlemoor Editor"
xdotool key --clearmodifiers alt+o
wait_until level_is 45 ||
    fail "member 1's Level in the file is $(level), not 45, after the question was maximised"
cmp -s <(head -c "$block" "$state") <(head -c "$block" "$HOME/original") ||
    fail "a byte before the party block changed"
cmp -s <(tail -c +$((block + 385)) "$state") <(tail -c +$((block + 385)) "$HOME/original") ||
    fail "a byte after the party block changed"
keys_reach_editor || fail "keys do not reach the editor after the question"

# opens KEY TITLE: the key opens a window with that title; Escape closes it
# and the keyboard comes back to the editor window.
opens() {
    local key="$1" title="$2" from id
    from="$(lines)"
    xdotool key --clearmodifiers "$key"
    logged "$from" "set_title\(\"$title\"\)" || fail "$key did not open \"$title\""
    logged "$from" "$keyboard_enter" || fail "\"$title\" did not get the keyboard"
    id="$(toplevel_titled "$from" "$title")"
    from="$(lines)"
    xdotool key --clearmodifiers Escape
    logged "$from" "xdg_toplevel@$id\.destroy\(\)" || fail "Escape did not close \"$title\""
    logged "$from" "$keyboard_enter" || fail "the editor did not get the keyboard back after \"$title\""
    keys_reach_editor || fail "keys do not reach the editor after \"$title\""
}
opens ctrl+o Open
opens alt+a "About Brindlemoor Editor"

# Every window it has shown is a Wayland one: none on the X display.
if xwininfo -root -tree | grep -i brindlemoor >&2; then
    fail "the editor made an X window (above)"
fi

# File > Exit: the menu is a popup of the window. Keys are let go only once
# it shows, as a person's are: weston closes a popup at once when a key was
# released between the press that opened it and its request to open.
from="$(lines)"
xdotool keydown alt keydown f
logged "$from" '^\[[ 0-9.]+\] xdg_popup@[0-9]+\.configure\(' ||
    fail "Alt+F did not open the File menu"
xdotool keyup f keyup alt
xdotool key --clearmodifiers e
status=0
timeout 60 tail --pid="$pid" -f /dev/null || {
    tail -n 20 "$log" >&2
    fail "File > Exit did not end the program"
}
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status"

# weston ends before the X server does, so it leaves without a complaint.
kill "$weston"
wait "$weston" 2>/dev/null || true

if grep -n 'qt\.qpa' "$log" >&2; then
    fail "Qt's platform layer warned (above)"
fi
echo "PASS"
