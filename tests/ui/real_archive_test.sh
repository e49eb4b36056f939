#!/usr/bin/env bash
# A standalone bsnes archive of two states through the real program on an X
# display (run under xvfb-run), by keys only: Ctrl+O, the file's name typed,
# Return; the program asks which state, Down and Return open the second.
# Member 2's Level is typed and Ctrl+S saves. Afterwards the second state
# holds the edit and nothing else changed in it, the first state and every
# header are as they were, and zlib's CRC-32 of each entry is right. Then the
# question again, answered with Escape: nothing is opened or written.
#   real_archive_test.sh PATH/TO/brindlemoor-editor PATH/TO/tests/data/states
set -euo pipefail

editor="$(realpath "$1")"
fixtures="$(realpath "$2")"
. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
command -v python3 >/dev/null || fail "python3 is missing (Debian: python3)"

archive="$HOME/game.bsz"
cp "$fixtures/bsnes-115-slots-1-2.bsz" "$archive"
cp "$archive" "$HOME/original.bsz"

# The unpacking of the states, apart from the editor's.
export PYTHONPATH="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)"
# check.py ORIGINAL SAVED: prints member 1..4's Level of each state in SAVED,
# and fails unless only the second state's party block changed.
cat >"$HOME/check.py" <<'EOF'
import struct, sys, zipfile
import real_states

BLOCK = 0x9C57  # in the decoded serializer

def serializer(bst):
    (magic,) = struct.unpack_from("<I", bst, 0)
    assert magic == 0x5A220000
    return real_states.unbst(bst)

old, new = (zipfile.ZipFile(path) for path in sys.argv[1:3])
assert new.testzip() is None, "a CRC-32 is wrong"
assert [i.filename for i in new.infolist()] == [i.filename for i in old.infolist()]
for before, after in zip(old.infolist(), new.infolist()):
    assert (before.date_time, before.compress_type, before.flag_bits, before.extra,
            before.create_version, before.extract_version) == (
        after.date_time, after.compress_type, after.flag_bits, after.extra,
        after.create_version, after.extract_version), after.filename
levels = []
for index, info in enumerate(new.infolist()):
    was, now = serializer(old.read(info.filename)), serializer(new.read(info.filename))
    levels.append(" ".join(str(now[BLOCK + member * 96]) for member in range(4)))
    if index == 1:
        assert len(was) == len(now) and was[:BLOCK] == now[:BLOCK] and \
            was[BLOCK + 384 :] == now[BLOCK + 384 :], "a byte outside the block changed"
    else:
        assert old.read(info.filename) == new.read(info.filename), "the first state changed"
print(" / ".join(levels))
EOF

gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

"$editor" &
pid=$!
track "$pid"
window="$(window_named '^Brindlemoor Editor v1\.0$')" || fail "the editor window did not appear"
xdotool windowfocus --sync "$window"
sleep 0.5

# open_archive KEY: Ctrl+O, the archive's name, Return, then the question of
# which state answered with KEY (Down, Return, or Escape).
open_archive() {
    xdotool key --clearmodifiers ctrl+o
    local dialog choice
    dialog="$(window_named '^Open$')" || fail "Ctrl+O did not open the file dialog"
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool type --delay 50 "$archive"
    xdotool key --clearmodifiers Return
    gone '^Open$' || fail "the file dialog did not close on Return"
    choice="$(window_named '^Open State$')" || fail "the program did not ask which state"
    xdotool windowfocus --sync "$choice"
    sleep 0.3
    xdotool key --clearmodifiers "$@"
    gone '^Open State$' || fail "the question did not close on $*"
    xdotool windowfocus --sync "$window"
    sleep 0.5
}

open_archive Down Return
# From the tab strip: member 2, then into txtLevel, whose text is selected.
xdotool key --clearmodifiers ctrl+Next
sleep 0.2
xdotool key --clearmodifiers Tab
xdotool type --delay 50 77
xdotool key --clearmodifiers ctrl+s
sleep 1
levels="$(python3 "$HOME/check.py" "$HOME/original.bsz" "$archive")" ||
    fail "the saved archive is not the original with the second state's edit"
[ "$levels" = "31 84 116 20 / 31 77 116 20" ] ||
    fail "the states read '$levels', not '31 84 116 20 / 31 77 116 20'"

# Escape: the second state stays open with its edit, nothing is written.
cp "$archive" "$HOME/saved.bsz"
open_archive Escape
cmp -s "$archive" "$HOME/saved.bsz" || fail "Escape wrote the archive"
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key --clearmodifiers e
timeout 30 tail --pid="$pid" -f /dev/null || fail "File > Exit did not end the program"
echo "PASS"
