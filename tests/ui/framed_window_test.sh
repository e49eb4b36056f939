#!/usr/bin/env bash
# Starts a real window manager (openbox) on an X display (run under xvfb-run),
# then the real editor, and checks that the framed editor window, title bar
# included, is centred on the screen's work area, and that the framed about
# window (Alt+A) is centred on the framed editor window. Neither window may
# move once it is on screen: it must come up where it stays.
#   framed_window_test.sh PATH/TO/brindlemoor-editor [SCALE_FACTOR...]
# Each scale factor (default 1) is one run with QT_SCALE_FACTOR set to it.
set -euo pipefail

for tool in openbox xprop xwininfo xev xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done

editor="$1"
shift
factors=("$@")
[ "${#factors[@]}" -gt 0 ] || factors=(1)

. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

openbox --sm-disable >/dev/null 2>&1 &
track $!
# A window manager announces itself with a check window on the root.
manager_runs() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
wait_until manager_runs || fail "openbox did not start"

root="$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"
# Every window's mapping and moving, as the X server reports them, and the
# root's properties, one of which marks how far the log has come.
events="$HOME/events.log"
xev -root -event substructure -event property >"$events" 2>&1 &
track $!
# xev logs what the server sent it in order: once a mark set now is in the
# log, so is every event before it. Marks are set until one is logged, as the
# first may come before xev listens.
marks_logged() {
    grep -c '(_BRINDLEMOOR_TEST_MARK)' "$events" || true
}
log_caught_up() {
    local before
    before="$(marks_logged)"
    mark_logged() {
        xprop -root -f _BRINDLEMOOR_TEST_MARK 32c -set _BRINDLEMOOR_TEST_MARK 1
        [ "$(marks_logged)" -gt "$before" ]
    }
    wait_until mark_logged || fail "xev logs no events"
}
log_caught_up

# The work area Qt centres on: x y width height.
read -r area_x area_y area_w area_h < <(xprop -root _NET_WORKAREA |
    sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p')
[ -n "${area_h:-}" ] || fail "no _NET_WORKAREA on the root window"

# Prints the frame of a window as "x y width height title": its client area
# from xwininfo grown by the _NET_FRAME_EXTENTS (left, right, top, bottom) that
# the window manager set on it, and the height of the frame's top edge.
frame_of() {
    local info extents x y w h l r t b
    info="$(xwininfo -id "$1")" || return 1
    x="$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$info")"
    y="$(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$info")"
    w="$(sed -n 's/^ *Width: *\([0-9]*\).*/\1/p' <<<"$info")"
    h="$(sed -n 's/^ *Height: *\([0-9]*\).*/\1/p' <<<"$info")"
    extents="$(xprop -id "$1" _NET_FRAME_EXTENTS)" || return 1
    read -r l r t b < <(sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p' <<<"$extents")
    [ -n "${b:-}" ] || return 1
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b)) $t"
}

# The window's ancestor that is a child of the root: the window manager's frame.
toplevel_of() {
    local window="$1" parent
    while parent="$(xwininfo -tree -id "$window" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')" &&
        [ -n "$parent" ] && [ "$parent" != "$root" ]; do
        window="$parent"
    done
    echo "$window"
}

# Positions "x,y" a top-level window had on screen, from the X server's events
# logged by xev: where it was when it was mapped, and every place it was moved
# to while it was.
positions_on_screen() {
    awk -v window="$1" '
        /^[A-Za-z]+ event/ { kind = $1; next }
        index($0, "window " window ",") == 0 { next }
        kind == "ConfigureNotify" && match($0, /\(-?[0-9]+,-?[0-9]+\)/) {
            at = substr($0, RSTART + 1, RLENGTH - 2)
            if (mapped) print at
        }
        kind == "MapNotify" && !mapped { mapped = 1; print at }
        kind == "UnmapNotify" { mapped = 0 }
    ' "$events"
}

# Fails unless the top-level window was on screen at "x,y" only, by every
# event logged so far.
only_at() {
    local toplevel="$1" at="$2" what="$3" seen
    log_caught_up
    seen="$(positions_on_screen "$toplevel" | sort -u)"
    echo "$what: on screen only at $(echo $seen)" >&2
    [ -n "$seen" ] || fail "no map event logged for $what"
    [ "$seen" = "$at" ] || fail "$what was on screen at $(echo $seen), not only at $at"
}

# Waits for a visible window with the given caption and for its frame to read
# the same twice, and prints "window toplevel x y width height title" (see
# frame_of). Fails if the window was ever on screen anywhere but there. A move
# the program makes later, on a late answer from the window manager, comes
# before it handles a key typed now: the caller checks again with only_at
# once the program has answered a key.
settled_frame() {
    local caption="$1" window="" frame="" toplevel
    window="$(window_named "$caption")" && [ -n "$window" ] || fail "no visible window \"$caption\""
    same_frame_twice() {
        local now
        now="$(frame_of "$window")" || now=""
        [ -n "$now" ] && [ "$now" = "$frame" ] && return 0
        frame="$now"
        return 1
    }
    wait_until same_frame_twice || fail "\"$caption\" got no frame extents, or never kept still"

    toplevel="$(xwininfo -id "$(toplevel_of "$window")" | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"
    read -r x y _ <<<"$frame"
    only_at "$toplevel" "$x,$y" "\"$caption\""
    echo "$window $toplevel $frame"
}

# Fails unless the centre of the frame "x y w h" is within 2 pixels of (cx2/2, cy2/2).
expect_centred() {
    local what="$1" x="$2" y="$3" w="$4" h="$5" cx2="$6" cy2="$7"
    local dx=$(((2 * x + w - cx2) / 2)) dy=$(((2 * y + h - cy2) / 2))
    echo "$what: frame ${w}x${h} at ($x, $y), centre off by ($dx, $dy)"
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || fail "$what is not centred"
}

for factor in "${factors[@]}"; do
    echo "QT_SCALE_FACTOR=$factor"
    QT_SCALE_FACTOR="$factor" "$editor" &
    pid=$!
    track "$pid"

    editor_frame="$(settled_frame '^Brindlemoor Editor v1\.0$')"
    read -r window editor_toplevel x y w h title <<<"$editor_frame"
    [ "$title" -gt 0 ] || fail "openbox gave the editor window no title bar"
    expect_centred "editor on the screen" "$x" "$y" "$w" "$h" \
        $((2 * area_x + area_w)) $((2 * area_y + area_h))

    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers alt+a
    about_frame="$(settled_frame '^About Brindlemoor Editor$')"
    read -r about about_toplevel ax ay aw ah _ <<<"$about_frame"
    # The editor has handled Alt+A, so any move of its own came before.
    [ "$(frame_of "$window" | cut -d' ' -f1-5)" = "$x $y $w $h $title" ] ||
        fail "the editor window moved after it was first still"
    only_at "$editor_toplevel" "$x,$y" "the editor window"
    expect_centred "about window on the editor" "$ax" "$ay" "$aw" "$ah" \
        $((2 * x + w)) $((2 * y + h))

    xdotool windowfocus --sync "$about"
    xdotool key --clearmodifiers Escape
    window_gone '^About Brindlemoor Editor$' || fail "Escape did not close the about window"
    # ...and Escape, so the about window's moves are all logged.
    only_at "$about_toplevel" "$ax,$ay" "the about window"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done
echo "PASS"
