#!/usr/bin/env python3
"""Checks the states of a round trip through an emulator, with the test
cartridge's own marks and without the editor's format layer.

  emulator-state-check.py edited ORIGINAL EDITED LEVEL EXPP
      EDITED is ORIGINAL with member 1's Level and ExpP changed and no other
      byte of the unpacked data changed.
  emulator-state-check.py ran ORIGINAL EDITED NEW
      NEW, saved by the emulator after it loaded EDITED and ran, holds the
      edited block twice: where the party block lives (WRAM 0x99D3) and where
      the cartridge copies it every frame (WRAM 0xA000). Only a running
      emulator that loaded the edited bytes makes that copy.

The party block is found by the marker the cartridge writes there
(rom/wramtest_common.py), which the unedited state also holds at the copy.
"""
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(HERE / "tests" / "support"))
sys.path.insert(0, str(HERE / "tests" / "data" / "states" / "rom"))
import real_states  # noqa: E402
from wramtest_common import MARKER_LEN, MARKER_WRAM, MIRROR_WRAM, marker  # noqa: E402

COPY_DISTANCE = MIRROR_WRAM - MARKER_WRAM


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def container(path):
    return real_states.container(Path(path).read_bytes())


def unpacked(path):
    try:
        return real_states.unpack(Path(path).read_bytes())[1]
    except ValueError as e:
        fail(f"{path}: {e}")


def block_offset(original, name):
    mark = marker(1)
    at = original.find(mark)
    if at < 0 or original[at + COPY_DISTANCE : at + COPY_DISTANCE + MARKER_LEN] != mark:
        fail(f"{name} is no running state of the test cartridge: its marker and copy are missing")
    return at


def edited(original_path, edited_path, level, expp):
    if container(edited_path) != container(original_path):
        fail(f"the edit made a {container(original_path)} state {container(edited_path)}")
    original, changed = unpacked(original_path), unpacked(edited_path)
    at = block_offset(original, original_path)
    end = at + MARKER_LEN
    if len(changed) != len(original):
        fail(f"the edited data is {len(changed)} bytes, the original {len(original)}")
    if changed[:at] != original[:at] or changed[end:] != original[end:]:
        fail("the edit changed a byte outside the party block")
    block = changed[at:end]
    got_level, got_expp = block[0], int.from_bytes(block[1:5], "little", signed=True)
    if (got_level, got_expp) != (level, expp):
        fail(f"member 1 has Level {got_level} and ExpP {got_expp}, not {level} and {expp}")
    print(f"edited ({container(edited_path)}): block at 0x{at:X} of the unpacked data, "
          f"Level {level}, ExpP {expp}")


def ran(original_path, edited_path, new_path):
    original = unpacked(original_path)
    at = block_offset(original, original_path)
    want = unpacked(edited_path)[at : at + MARKER_LEN]
    if want == original[at : at + MARKER_LEN]:
        fail("the edited state holds the original block: nothing to look for")
    new = unpacked(new_path)
    found = new.find(want)
    while found >= 0:
        if new[found + COPY_DISTANCE : found + COPY_DISTANCE + MARKER_LEN] == want:
            print(f"ran: the edited block at 0x{found:X} and its copy, in {new_path}")
            return
        found = new.find(want, found + 1)
    if new.find(original[at : at + MARKER_LEN]) >= 0:
        fail(f"{new_path} holds the original block: the emulator did not load the edited state")
    fail(f"{new_path} lacks the edited block or its copy")


def main(argv):
    if len(argv) == 6 and argv[1] == "edited":
        edited(argv[2], argv[3], int(argv[4]), int(argv[5]))
    elif len(argv) == 5 and argv[1] == "ran":
        ran(argv[2], argv[3], argv[4])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main(sys.argv)
