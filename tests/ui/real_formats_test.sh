#!/usr/bin/env bash
# Other emulators' states through the real program on an X display (run under
# xvfb-run), opened with the real file dialog by keys: Ctrl+O, the file's name
# typed, Return. In a gzip Snes9x snapshot, a RetroArch RZIP state and a plain
# bsnes-mercury state, member 2's Level is typed and Ctrl+S saves; afterwards
# the container is the same kind, its permission bits are kept, and inside it
# only the party block differs. A plain state keeps its inode and size. Then
# the same for a gzip state whose name is 250 bytes long, near the folder's
# limit, which leaves no room to add to the name of the new copy. Then
# the party of the gzip state is changed by another process: Ctrl+S asks,
# Escape writes nothing, and Ctrl+S with Alt+O (Overwrite) writes.
#   real_formats_test.sh PATH/TO/brindlemoor-editor PATH/TO/tests/data/states
set -euo pipefail

editor="$(realpath "$1")"
fixtures="$(realpath "$2")"
. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
command -v python3 >/dev/null || fail "python3 is missing (Debian: python3)"

states="$HOME/states"
mkdir "$states" "$HOME/originals"
edits=0

# The manifest and the unpacking of the states, apart from the editor's.
export PYTHONPATH="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)"
# decoded FILE OFFSET: prints the container's kind, then member 1..4's Level at
# OFFSET of the unpacked data.
decoded() {
    python3 - "$@" <<'EOF'
import sys
import real_states
kind, data = real_states.unpack(open(sys.argv[1], "rb").read())
offset = int(sys.argv[2], 0)
print(kind, *(data[offset + member * 96] for member in range(4)))
EOF
}
# same_outside OLD NEW OFFSET: the unpacked files differ only in the 384 bytes
# at OFFSET.
same_outside() {
    python3 - "$@" <<'EOF'
import sys
import real_states
old = real_states.unpack(open(sys.argv[1], "rb").read())[1]
new = real_states.unpack(open(sys.argv[2], "rb").read())[1]
offset = int(sys.argv[3], 0)
sys.exit(0 if len(old) == len(new) and old[:offset] == new[:offset]
         and old[offset + 384 :] == new[offset + 384 :] else 1)
EOF
}
# block_of FIXTURE: where the manifest says its block lies in the unpacked data.
block_of() {
    python3 - "$fixtures" "$1" <<'EOF'
import sys
import real_states
print(next(s.block for s in real_states.manifest(sys.argv[1]) if s.file == sys.argv[2]))
EOF
}

# start: a new editor with no file; sets pid and window.
start() {
    "$editor" &
    pid=$!
    track "$pid"
    window="$(window_named '^Brindlemoor Editor v1\.0$')" ||
        fail "the editor window did not appear"
    xdotool windowfocus --sync "$window"
}

# open_by_dialog FILE: Ctrl+O, the name typed into the real dialog, Return.
open_by_dialog() {
    xdotool key --clearmodifiers ctrl+o
    local dialog
    dialog="$(window_named '^Open$')" || fail "Ctrl+O did not open the file dialog"
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 50 "$1"
    xdotool key --clearmodifiers Return
    window_gone '^Open$' || fail "the dialog did not close on Return"
    # The keys that follow go to the window with the focus: wait until the
    # editor's window has it back, however long a loaded machine takes.
    xdotool windowfocus --sync "$window"
}

# edit NAME FIXTURE MODE KIND: member 2's Level becomes 77.
edit() {
    local name="$1" fixture="$2" mode="$3" kind="$4"
    local state="$states/$name" offset
    offset="$(block_of "$fixture")"
    # Beside the states, not among them, and short: a name may be as long as
    # the folder allows.
    edits=$((edits + 1))
    local original="$HOME/originals/$edits"
    cp "$fixtures/$fixture" "$state"
    chmod "$mode" "$state"
    cp "$state" "$original"
    local inode size
    inode="$(stat -c %i "$state")"
    size="$(stat -c %s "$state")"
    start
    open_by_dialog "$state"
    # From the tab strip: member 2, then into txtLevel, whose text is selected.
    # The keys are handled in order, each after the one before.
    xdotool key --clearmodifiers ctrl+Next
    xdotool key --clearmodifiers Tab
    xdotool type --delay 50 77
    xdotool key --clearmodifiers ctrl+s
    wait_until differs "$state" "$original" || fail "$name: Ctrl+S wrote nothing"
    exit_by_menu "$pid" "$window"
    local levels
    levels="$(decoded "$state" "$offset")"
    [ "$levels" = "$kind 31 77 116 20" ] ||
        fail "$name reads '$levels', not '$kind 31 77 116 20'"
    same_outside "$original" "$state" "$offset" ||
        fail "$name: a byte outside the party block changed"
    [ "$(stat -c %a "$state")" = "$mode" ] || fail "$name lost its permission bits"
    if [ "$kind" = plain ]; then
        [ "$(stat -c %i "$state")" = "$inode" ] || fail "$name was replaced, not patched"
        [ "$(stat -c %s "$state")" = "$size" ] || fail "$name changed its length"
    fi
}

edit slot.000 snes9x-1.63.000 640 gzip
edit slot.state retroarch-1.14-snes9x-rzip.state 660 rzip
edit mercury.state retroarch-1.14-bsnes-mercury-accuracy.state 644 plain
edit "$(printf 'n%.0s' $(seq 246)).000" snes9x-1.63.000 640 gzip
[ "$(find "$states" -mindepth 1 | wc -l)" = 4 ] ||
    fail "files were left beside the states: $(find "$states" -mindepth 1)"

# The party on disk changes after Load: the question, Escape, then Overwrite.
state="$states/changed.000"
cp "$fixtures/snes9x-1.63.000" "$state"
block="$(block_of snes9x-1.63.000)"
start
open_by_dialog "$state"
python3 - "$state" "$block" <<'EOF'
import gzip, sys
import real_states
data = bytearray(real_states.unpack(open(sys.argv[1], "rb").read())[1])
data[int(sys.argv[2]) + 3 * 96] = 88  # member 4's Level, as an emulator's save would
open(sys.argv[1], "wb").write(gzip.compress(bytes(data)))
EOF
cp "$state" "$HOME/changed.by-other"
xdotool key --clearmodifiers Tab
xdotool type --delay 50 42
xdotool key --clearmodifiers ctrl+s
question="$(window_named '^Brindlemoor Editor$')" ||
    fail "Save did not ask about the party changed on disk"
xdotool windowfocus --sync "$question"
xdotool key --clearmodifiers Escape
window_gone '^Brindlemoor Editor$' || fail "Escape did not close the question"
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+s
question="$(window_named '^Brindlemoor Editor$')" || fail "the second Save did not ask"
# The first Save has ended by the time the second asks: had Cancel written,
# the file would show it now.
cmp -s "$state" "$HOME/changed.by-other" || fail "Cancel wrote the file"
[ "$(decoded "$state" "$block")" = "gzip 31 84 116 88" ] || fail "the other process's party is gone"
xdotool windowfocus --sync "$question"
xdotool key --clearmodifiers alt+o
window_gone '^Brindlemoor Editor$' || fail "Alt+O did not close the question"
exit_by_menu "$pid" "$window"
[ "$(decoded "$state" "$block")" = "gzip 42 84 116 20" ] ||
    fail "Overwrite wrote '$(decoded "$state" "$block")', not the window's party"
same_outside "$HOME/changed.by-other" "$state" "$block" ||
    fail "Overwrite changed a byte outside the party block"
echo "PASS"
