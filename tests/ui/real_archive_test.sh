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

"$editor" &
pid=$!
track "$pid"
window="$(window_named '^Brindlemoor Editor v1\.0$')" || fail "the editor window did not appear"
xdotool windowfocus --sync "$window"

# open_archive KEY: Ctrl+O, the archive's name, Return, then the question of
# which state answered with KEY (Down, Return, or Escape).
open_archive() {
    xdotool key --clearmodifiers ctrl+o
    local dialog choice
    dialog="$(window_named '^Open$')" || fail "Ctrl+O did not open the file dialog"
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 50 "$archive"
    xdotool key --clearmodifiers Return
    window_gone '^Open$' || fail "the file dialog did not close on Return"
    choice="$(window_named '^Open State$')" || fail "the program did not ask which state"
    xdotool windowfocus --sync "$choice"
    xdotool key --clearmodifiers "$@"
    window_gone '^Open State$' || fail "the question did not close on $*"
    xdotool windowfocus --sync "$window"
}

open_archive Down Return
# From the tab strip: member 2, then into txtLevel, whose text is selected.
# The keys are handled in order, each after the one before. Save writes a new
# archive beside the old and renames it over: once the bytes differ, they are
# all there.
xdotool key --clearmodifiers ctrl+Next
xdotool key --clearmodifiers Tab
xdotool type --delay 50 77
xdotool key --clearmodifiers ctrl+s
wait_until differs "$archive" "$HOME/original.bsz" || fail "Ctrl+S wrote nothing"
levels="$(python3 "$HOME/check.py" "$HOME/original.bsz" "$archive")" ||
    fail "the saved archive is not the original with the second state's edit"
[ "$levels" = "31 84 116 20 / 31 77 116 20" ] ||
    fail "the states read '$levels', not '31 84 116 20 / 31 77 116 20'"

# Escape: the second state stays open with its edit, nothing is written,
# not even by the time the program has ended.
cp "$archive" "$HOME/saved.bsz"
open_archive Escape
exit_by_menu "$pid" "$window"
cmp -s "$archive" "$HOME/saved.bsz" || fail "Escape wrote the archive"
echo "PASS"
