#!/usr/bin/env bash
# The real program's command line with no display at all: --help and
# --version print to standard output and succeed, usage errors print to
# standard error and fail, and none of them tries to open a window (without
# a display Qt would abort the program if it did). Asked to open the window
# there, the program says in one line that there is no graphical session and
# fails with status 1; so it does, with one line naming the setting at fault,
# when the display or platform it is given cannot start.
#   command_line_test.sh PATH/TO/brindlemoor-editor
set -uo pipefail

editor="$1"
failures=0
cases=0
# Variables set for the program on top of the display-less environment.
extra_env=()

# check ARGS... -- STATUS STREAM TEXT: STREAM (stdout or stderr) holds TEXT,
# the other stream is empty, and the exit status is STATUS.
check() {
    local args=()
    while [ "$1" != "--" ]; do args+=("$1"); shift; done
    shift
    local want_status="$1" stream="$2" text="$3"
    local out err status
    out="$(mktemp)" err="$(mktemp)"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${extra_env[@]}" \
        timeout 20 "$editor" "${args[@]}" >"$out" 2>"$err"
    status=$?
    cases=$((cases + 1))
    local other=stderr file="$out" quiet="$err"
    [ "$stream" = stderr ] && other=stdout file="$err" quiet="$out"
    if [ "$status" != "$want_status" ] || ! grep -qF -- "$text" "$file" || [ -s "$quiet" ]; then
        echo "FAIL: ${args[*]}: status $status (want $want_status), $stream should hold '$text', $other should be empty" >&2
        sed 's/^/  stdout: /' "$out" >&2
        sed 's/^/  stderr: /' "$err" >&2
        failures=$((failures + 1))
    fi
    rm -f "$out" "$err"
}

check --help -- 0 stdout "Usage: brindlemoor-editor [options] [file]"
check -h -- 0 stdout "--version"
check --version -- 0 stdout "brindlemoor-editor 1.0"
check -v -- 0 stdout "1.0"
check --no-such-option -- 2 stderr "Unknown option 'no-such-option'"
check a.zs1 b.zs1 -- 2 stderr "Only one file can be opened at a time"
check "" -- 2 stderr "The file name is empty"

# No graphical session: one line on standard error, status 1, and --help
# and --version still work. An empty variable counts as not set.
no_session="brindlemoor-editor: no graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)"
for extra in "" "DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM="; do
    read -r -a extra_env <<<"$extra"
    check -- 1 stderr "$no_session"
    check a.zs1 -- 1 stderr "$no_session"
    check --help -- 0 stdout "Usage: brindlemoor-editor [options] [file]"
    check --version -- 0 stdout "brindlemoor-editor 1.0"
done
extra_env=()

# Exactly that one line, nothing of Qt's.
err="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$editor" 2>&1 >/dev/null)"
cases=$((cases + 1))
if [ "$err" != "$no_session" ]; then
    echo "FAIL: without a display the program printed:" >&2
    printf '%s\n' "$err" | sed 's/^/  /' >&2
    failures=$((failures + 1))
fi

# A window system that cannot start: a display that isn't there, a platform
# without its display, a plugin that doesn't exist or can't start. Exactly one
# line naming the setting at fault, status 1: no core dump, nothing of Qt's.
runtime="$(mktemp -d)"
broken() {
    local want="$1" out err status
    shift
    out="$(mktemp)" err="$(mktemp)"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        XDG_RUNTIME_DIR="$runtime" "$@" >"$out" 2>"$err"
    status=$?
    cases=$((cases + 1))
    if [ "$status" != 1 ] || [ "$(cat "$err")" != "brindlemoor-editor: $want" ] || [ -s "$out" ]; then
        echo "FAIL: $*: status $status (want 1), stderr should be the one line '$want'" >&2
        sed 's/^/  stdout: /' "$out" >&2
        sed 's/^/  stderr: /' "$err" >&2
        failures=$((failures + 1))
    fi
    rm -f "$out" "$err"
}
(
    # A core dump would be the failure under test, not a file to keep.
    ulimit -c 0
    broken 'cannot connect to the X display ":259" (DISPLAY)' DISPLAY=:259 timeout 20 "$editor"
    broken 'cannot connect to the X display ":259" (DISPLAY)' DISPLAY=:259 timeout 20 "$editor" a.zs1
    broken 'cannot connect to the X display ":258" (-display)' timeout 20 "$editor" -display :258
    broken 'cannot connect to an X display (DISPLAY is not set; QT_QPA_PLATFORM is "xcb")' \
        QT_QPA_PLATFORM=xcb timeout 20 "$editor"
    broken 'cannot connect to the Wayland display "no-such-socket" (WAYLAND_DISPLAY)' \
        WAYLAND_DISPLAY=no-such-socket timeout 20 "$editor"
    broken 'cannot connect to the Wayland display "no-such-socket" (WAYLAND_DISPLAY; XDG_RUNTIME_DIR is not set)' \
        XDG_RUNTIME_DIR= WAYLAND_DISPLAY=no-such-socket timeout 20 "$editor"
    broken 'cannot connect to the X display ":259" (DISPLAY)' \
        XDG_SESSION_TYPE=wayland DISPLAY=:259 timeout 20 "$editor"
    broken 'there is no window system plugin "no-such-plugin" (QT_QPA_PLATFORM)' \
        QT_QPA_PLATFORM=no-such-plugin timeout 20 "$editor"
    broken 'there is no window system plugin "no-such-plugin" (-platform)' \
        timeout 20 "$editor" -platform no-such-plugin
    broken 'the window system plugin "linuxfb" could not start (QT_QPA_PLATFORM)' \
        QT_QPA_PLATFORM=linuxfb:fb=/no/such/framebuffer timeout 20 "$editor"
    echo "$cases $failures" >"$runtime/counts"
)
read -r cases failures <"$runtime/counts"
rm -rf "$runtime"

# Help that can't be written is no success.
env -u DISPLAY "$editor" --help >/dev/full 2>/dev/null
status=$?
cases=$((cases + 1))
if [ "$status" = 0 ]; then
    echo "FAIL: --help into a full disk reported success" >&2
    failures=$((failures + 1))
fi

echo "$((cases - failures)) passed, $failures failed"
[ "$cases" -gt 0 ] && [ "$failures" = 0 ]
