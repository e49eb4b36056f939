# What the scripts that drive the real programs on an X display share.
# Sourced, not run:  . "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
#   fail MESSAGE...   says FAIL: MESSAGE and ends the script
#   track PID...      ends these processes when the script ends, however it ends
#   window_named RE   waits for a shown window whose caption matches RE and
#                     prints its id; gives up after 120 s, which only a
#                     machine under heavy load comes near
#   wait_until CMD... runs CMD until it succeeds, for wait_seconds (120) at
#                     most: for what has no event a script can wait on
#   window_gone RE    waits until no shown window's caption matches RE
#   focused WINDOW    succeeds while WINDOW has the keyboard focus
#   differs FILE COPY succeeds once FILE's bytes are not COPY's
#   exit_by_menu PID WINDOW  File > Exit by keys (Alt+F, E) in the editor
#                     WINDOW: E is typed once the menu shows, and the program
#                     must end with status 0
# Every wait ends on what it waits for, and a script says what it waited for
# when one runs out. HOME is a private, empty folder for the run (Qt's file
# dialog keeps its history there), removed at the end.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

export HOME="$(mktemp -d)"
export XDG_RUNTIME_DIR="$HOME/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

tracked=()
track() {
    tracked+=("$@")
}
trap 'kill "${tracked[@]}" 2>/dev/null || true; rm -rf "$HOME"' EXIT

window_named() {
    timeout 120 xdotool search --sync --onlyvisible --name "$1" | head -n 1
}

wait_seconds=120
wait_until() {
    local deadline=$((SECONDS + wait_seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

none_shown() {
    ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}
window_gone() {
    wait_until none_shown "$1"
}

focused() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

differs() {
    ! cmp -s "$1" "$2"
}

# The File menu is a second shown window of the program.
menu_shown() {
    [ "$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l)" -ge 2 ]
}
exit_by_menu() {
    local pid="$1" window="$2" status=0
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers alt+f
    wait_until menu_shown "$pid" || fail "Alt+F did not open the File menu"
    xdotool key --clearmodifiers e
    timeout "$wait_seconds" tail --pid="$pid" -f /dev/null || fail "File > Exit did not end the program"
    wait "$pid" || status=$?
    [ "$status" = 0 ] || fail "the program ended with status $status"
}
