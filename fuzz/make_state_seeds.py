#!/usr/bin/env python3
"""Writes the seed corpora of the format fuzzers (fuzz/targets.tsv) from the
real states of tests/data/states, as their manifest lists them. Each layer of
a state's chain that has a seed maker below gives seeds to its fuzzer, so a
new state of a known layer adds seeds by its manifest line alone.

A plain seed is a state with one long run of zero bytes left out: the u32 LE
length of the run, the u32 LE offset where it goes back in, then the bytes
(see plainState in fuzz/StateFormatRoundTrip.h). The runs stand for WRAM and
other large data, which the fuzzers then see as zeros.
    python3 fuzz/make_state_seeds.py
"""
import os
import shutil
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
import real_states  # noqa: E402


def format_fuzzers():
    """The names of the fuzzers that read states, whose seeds are written
    here: those with an input column."""
    names = []
    with open(os.path.join(HERE, "targets.tsv")) as f:
        for line in f:
            columns = line.split()
            if columns and not columns[0].startswith("#") and columns[0] != "name":
                if columns[5] != "-":
                    names.append(columns[0])
    return names


def plain(head, run, tail=b""):
    """head, then `run` zero bytes, then tail, with the run left out."""
    return struct.pack("<II", run, len(head)) + head + tail


def payload(state):
    """The data inside a state's compression and RASTATE chunk list."""
    data = real_states.unpack(state.path.read_bytes())[1]
    if "rastate" in state.layers:
        size = struct.unpack_from("<I", data, 12)[0]  # the first chunk, MEM
        data = data[16:16 + size]
    return data


def rastate_around(head, run, tail=b""):
    """A RASTATE file whose MEM chunk is head, `run` zero bytes and tail."""
    size = len(head) + run + len(tail)
    return plain(b"RASTATE\x01MEM " + struct.pack("<I", size) + head, run,
                 tail + b"\0" * (-size % 8) + b"END \0\0\0\0")


def name_of(state):
    return os.path.splitext(state.file)[0] + ".bin"


def whole_file(state):
    yield state.container, state.file, state.path.read_bytes()


def snes9x(state):
    """The blocks before VRA of the snapshot, then RAM and a small SRA; as a
    loose snapshot and inside RASTATE."""
    snapshot = payload(state)
    head = snapshot[:snapshot.index(b"VRA:")] + b"RAM:131072:"
    tail = b"SRA:000016:" + bytes(range(16))
    target = "rastate" if "rastate" in state.layers else "snes9x_snapshot"
    if target == "rastate":
        yield target, name_of(state), rastate_around(head, 131072, tail)
    else:
        yield target, name_of(state), plain(head, 131072, tail)


def mednafen(section, variable, keep):
    """The state's header (no preview), its first section and the one holding
    WRAM, with `keep` bytes of the variable's data kept and the rest of it
    left out as the run."""
    def seeds(state):
        data = payload(state)
        at = 32 + 256 * 224 * 3
        sections = []
        while at < len(data):
            size = struct.unpack_from("<I", data, at + 32)[0]
            sections.append((data[at:at + 32].rstrip(b"\0"), data[at:at + 36 + size]))
            at += 36 + size
        first = sections[0][1]
        wanted = next(body for title, body in sections if title == section)
        where = wanted.index(bytes([len(variable)]) + variable) + 1 + len(variable)
        size = struct.unpack_from("<I", wanted, where)[0]
        start = where + 4 + keep
        run = size - keep
        head = bytearray(data[:32] + first + wanted[:start])
        tail = wanted[start + run:]
        struct.pack_into("<III", head, 20, len(head) + run + len(tail), 0, 0)
        yield "mednafen", name_of(state), plain(bytes(head), run, tail)
    return seeds


def bsnes(kept, with_save_ram=False):
    """The serializer's first `kept` bytes, the rest a zero run; loose and
    inside RASTATE. with_save_ram: once more, its size field grown by 8 KiB
    of save RAM."""
    def seeds(state):
        data = payload(state)
        yield "bsnes_serializer", name_of(state), plain(data[:kept], len(data) - kept)
        yield "rastate", name_of(state), rastate_around(data[:kept], len(data) - kept)
        if with_save_ram:
            grown = bytearray(data[:kept])
            struct.pack_into("<I", grown, 4, len(data) + 8192)
            yield ("bsnes_serializer", name_of(state).replace(".bin", "-save-ram-8k.bin"),
                   plain(bytes(grown), len(data) + 8192 - kept))
    return seeds


def rle(data):
    """bsnes's run-length code: runs of 4 to 131 as repeats, the rest literal."""
    out = bytearray(struct.pack("<Q", len(data)))
    literals = bytearray()

    def flush():
        for at in range(0, len(literals), 128):
            part = literals[at:at + 128]
            out.append(len(part) - 1)
            out.extend(part)
        literals.clear()

    i = 0
    while i < len(data):
        run = 1
        while run < 131 and i + run < len(data) and data[i + run] == data[i]:
            run += 1
        if run >= 4:
            flush()
            out.extend((0x80 | (run - 4), data[i]))
            i += run
        else:
            literals.append(data[i])
            i += 1
    flush()
    return bytes(out)


def stored_zip(entries):
    """A ZIP of stored entries with bsnes's header fields."""
    out, central = bytearray(), bytearray()
    for name, data in entries:
        name = name.encode()
        fields = struct.pack("<HHHHIIIH", 0, 0, 0x0210, 0x5D8D, zlib.crc32(data), len(data),
                             len(data), len(name))
        central += struct.pack("<IHH", 0x02014B50, 20, 20) + fields + \
            struct.pack("<HHHHII", 0, 0, 0, 0, 0, len(out)) + name
        out += struct.pack("<IH", 0x04034B50, 20) + fields + struct.pack("<H", 0) + name + data
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central),
                      len(out), 0)
    return bytes(out + central + end)


def bsnes_state_file(state):
    """The serializer with all but its header and the block zeroed, which the
    code makes small: the code for the run-length fuzzer, and a state file of
    it alone and in archives for the archive fuzzer."""
    serializer = real_states.unpack(state.path.read_bytes())[1]
    at = state.block
    small = serializer[:0x284] + bytes(at - 0x284) + serializer[at:at + 384] + \
        bytes(len(serializer) - at - 384)
    coded = rle(small)
    yield "bsnes_rle", name_of(state), struct.pack("<IB", at, 255) + coded
    yield "bsnes_rle", "short.bin", struct.pack("<IB", 3, 9) + rle(bytes(range(40)) * 3 + bytes(9))
    file = struct.pack("<III", 0x5A220000, len(coded), 0) + coded
    yield "bsnes_archive", "two-slots.bin", plain(
        stored_zip([("Quick/Slot 1.bst", file), ("Quick/Slot 2.bst", file)]), 0)
    yield "bsnes_archive", "one-slot.bin", plain(stored_zip([("Quick/Undo.bst", file)]), 0)


def mesen(state):
    """A stored state of a few entries, its work RAM a zero run, and the same
    packed by zlib."""
    data = state.path.read_bytes()
    at = 15 + 16
    at += 4 + struct.unpack_from("<I", data, at)[0]
    at += 4 + struct.unpack_from("<I", data, at)[0]
    header, entries = data[:at], real_states.unpack(data)[1]
    key = entries.index(b"memoryManager.workRam\0")
    head = b"cpu.a\0" + struct.pack("<I", 2) + b"\1\2" + entries[key:key + 26]
    tail = b"spc.ram\0" + struct.pack("<I", 16) + bytes(16)
    yield "mesen", "stored.bin", plain(header + b"\0" + head, 0x20000, tail)
    small = head + bytes(0x20000) + tail
    packed = zlib.compress(small, 1)
    yield "mesen", "packed.bin", plain(
        header + b"\1" + struct.pack("<II", len(small), len(packed)) + packed, 0)


def ares(state):
    """The header and the system up to WRAM, which the run stands for with
    what follows it; once more with 8 KiB of cartridge RAM before WRAM."""
    data = payload(state)
    wram = 0x28B
    yield "ares", name_of(state), plain(data[:wram], len(data) - wram)
    yield ("ares", name_of(state).replace(".bin", "-cartridge-ram-8k.bin"),
           plain(data[:wram], len(data) - wram + 8192))


# The seed makers by layer: what a state with that layer in its chain gives.
SEED_MAKERS = {
    "gzip": whole_file,
    "rzip": whole_file,
    "snes9x": snes9x,
    "mednafen-snes_faust": mednafen(b"SNES", b"WRAM", 0),
    "mednafen-snes": mednafen(b"DATA", b"OmniCat", 0x20C),
    "bsnes-mercury": bsnes(600),
    "bsnes-115": bsnes(538, with_save_ram=True),
    "bsnes-state-file": bsnes_state_file,
    "mesen": mesen,
    "ares": ares,
}


def main():
    targets = format_fuzzers()
    for target in targets:
        shutil.rmtree(os.path.join(CORPUS, target), ignore_errors=True)
    written = set()
    for state in real_states.manifest():
        for layer in state.layers:
            for target, name, data in SEED_MAKERS.get(layer, lambda state: ())(state):
                if target not in targets:
                    sys.exit(f"{state.file}: no format fuzzer {target} in fuzz/targets.tsv")
                folder = os.path.join(CORPUS, target)
                os.makedirs(folder, exist_ok=True)
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)
                written.add(target)
    missing = sorted(set(targets) - written)
    if missing:
        sys.exit(f"no real state gives seeds to {', '.join(missing)}")


if __name__ == "__main__":
    main()
