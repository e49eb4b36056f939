# What the scripts that drive the real programs on an X display share.
# Sourced, not run:  . "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
#   fail MESSAGE...   says FAIL: MESSAGE and ends the script
#   track PID...      ends these processes when the script ends, however it ends
#   window_named RE   waits for a shown window whose caption matches RE and
#                     prints its id; gives up after 120 s, which only a
#                     machine under heavy load comes near
#   wait_until CMD... runs CMD until it succeeds, for the same 120 s at most:
#                     for what has no event a script can wait on
# HOME is a private, empty folder for the run (Qt's file dialog keeps its
# history there), removed at the end.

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

wait_until() {
    local deadline=$((SECONDS + 120))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}
