#!/usr/bin/env python3
"""Writes the seed corpora of the format fuzzers from the real states in
tests/data/states. A plain seed is a state with one long run of zero bytes
left out: the u32 LE length of the run, the u32 LE offset where it goes back
in, then the bytes (see plainState in fuzz/StateFormatRoundTrip.h). The runs
stand for WRAM and other large data, which the fuzzers then see as zeros.
    python3 fuzz/make_state_seeds.py
"""
import gzip
import os
import shutil
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
STATES = os.path.join(HERE, "..", "tests", "data", "states")
CORPUS = os.path.join(HERE, "corpus")


def state(name):
    with open(os.path.join(STATES, name), "rb") as f:
        return f.read()


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def plain(head, run, tail=b""):
    """head, then `run` zero bytes, then tail, with the run left out."""
    return struct.pack("<II", run, len(head)) + head + tail


def first_chunk(rastate):
    size = struct.unpack_from("<I", rastate, 12)[0]
    return rastate[16:16 + size]


def rastate_around(head, run):
    """A RASTATE file whose MEM chunk is head plus `run` zero bytes."""
    size = len(head) + run
    padding = b"\0" * (-size % 8)
    return plain(b"RASTATE\x01MEM " + struct.pack("<I", size) + head, run,
                 padding + b"END \0\0\0\0")


def snes9x_blocks():
    """The blocks before VRA of the real snapshot, then RAM and a small SRA."""
    snapshot = gzip.decompress(state("snes9x-1.63.000"))
    vra = snapshot.index(b"VRA:")
    head = snapshot[:vra] + b"RAM:131072:"
    return head, 131072, b"SRA:000016:" + bytes(range(16))


def mednafen_without_preview(name, section, variable, keep):
    """The real state's header (no preview), its first section and the one
    holding WRAM, with `keep` bytes of the variable's data kept and the rest of
    it left out as the run."""
    data = gzip.decompress(state(name))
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
    total = len(head) + run + len(tail)
    struct.pack_into("<III", head, 20, total, 0, 0)
    return plain(bytes(head), run, tail)


def rle(data):
    """bsnes's run-length code: runs of 4 to 131 as repeats, the rest literal."""
    out = bytearray(struct.pack("<Q", len(data)))
    literals = bytearray()
    i = 0

    def flush():
        for at in range(0, len(literals), 128):
            part = literals[at:at + 128]
            out.append(len(part) - 1)
            out.extend(part)
        literals.clear()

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


def bsnes_serializer():
    """The real state file's serializer with all but its header and the
    block zeroed, which the code makes small."""
    bst = state("bsnes-115-slot-1.bst")
    size = struct.unpack_from("<I", bst, 4)[0]
    coded = bst[12:12 + size]
    decoded = bytearray()
    at = 8
    total = struct.unpack_from("<Q", coded, 0)[0]
    while len(decoded) < total:
        n = coded[at]
        if n < 128:
            decoded += coded[at + 1:at + 2 + n]
            at += 2 + n
        else:
            decoded += bytes([coded[at + 1]]) * ((n & 127) + 4)
            at += 2
    block = 0x9C57
    return bytes(decoded[:0x284]) + bytes(block - 0x284) + bytes(decoded[block:block + 384]) + \
        bytes(len(decoded) - block - 384)


def bsnes_state_file(serializer):
    coded = rle(serializer)
    return struct.pack("<III", 0x5A220000, len(coded), 0) + coded


def stored_zip(entries):
    """A ZIP of stored entries with bsnes's header fields."""
    out = bytearray()
    central = bytearray()
    for name, data in entries:
        crc = zlib.crc32(data)
        name = name.encode()
        fields = struct.pack("<HHHHIIIH", 0, 0, 0x0210, 0x5D8D, crc, len(data), len(data),
                             len(name))
        central += struct.pack("<IHH", 0x02014B50, 20, 20) + fields + \
            struct.pack("<HHHHII", 0, 0, 0, 0, 0, len(out)) + name
        out += struct.pack("<IH", 0x04034B50, 20) + fields + struct.pack("<H", 0) + name + data
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central),
                      len(out), 0)
    return bytes(out + central + end)


def mesen_parts():
    """The real Mesen state's header (before the flag) and its entries."""
    data = state("mesen-2.1.1.mss")
    at = 15 + 16
    at += 4 + struct.unpack_from("<I", data, at)[0]
    at += 4 + struct.unpack_from("<I", data, at)[0]
    return data[:at], zlib.decompress(data[at + 9:])


def mesen_entry(key, value):
    return key + b"\0" + struct.pack("<I", len(value)) + value


def main():
    for target in ("gzip", "rzip", "rastate", "snes9x_snapshot", "mednafen", "bsnes_mercury",
                   "bsnes_v115", "bsnes_rle", "bsnes_archive", "mesen"):
        shutil.rmtree(os.path.join(CORPUS, target), ignore_errors=True)

    for name in ("snes9x-1.63.000", "mednafen-1.29-snes.mc0", "mednafen-1.29-snes_faust.mc0"):
        write("gzip", name, state(name))
    write("rzip", "retroarch-snes9x.rzip", state("retroarch-1.14-snes9x-rzip.state"))

    head, run, tail = snes9x_blocks()
    write("snes9x_snapshot", "snapshot.bin", plain(head, run, tail))
    size = len(head) + run + len(tail)
    write("rastate", "snes9x.bin",
          plain(b"RASTATE\x01MEM " + struct.pack("<I", size) + head, run,
                tail + b"\0" * (-size % 8) + b"END \0\0\0\0"))

    write("mednafen", "snes_faust.bin",
          mednafen_without_preview("mednafen-1.29-snes_faust.mc0", b"SNES", b"WRAM", 0))
    write("mednafen", "snes.bin",
          mednafen_without_preview("mednafen-1.29-snes.mc0", b"DATA", b"OmniCat", 0x20C))

    for profile in ("accuracy", "accuracy-save-ram-8k", "balanced", "performance"):
        payload = first_chunk(state("retroarch-1.14-bsnes-mercury-%s.state" % profile))
        write("bsnes_mercury", profile + ".bin", plain(payload[:600], len(payload) - 600))
        if profile == "accuracy":
            write("rastate", "bsnes-mercury.bin", rastate_around(payload[:600], len(payload) - 600))

    payload = first_chunk(state("retroarch-1.14-bsnes-115.state"))
    write("bsnes_v115", "no-save-ram.bin", plain(payload[:538], len(payload) - 538))
    with_ram = bytearray(payload[:538])
    struct.pack_into("<I", with_ram, 4, len(payload) + 8192)
    write("bsnes_v115", "save-ram-8k.bin", plain(bytes(with_ram), len(payload) + 8192 - 538))
    write("rastate", "bsnes-v115.bin", rastate_around(payload[:538], len(payload) - 538))

    serializer = bsnes_serializer()
    write("bsnes_rle", "serializer.bin", struct.pack("<IB", 0x9C57, 255) + rle(serializer))
    write("bsnes_rle", "short.bin", struct.pack("<IB", 3, 9) + rle(bytes(range(40)) * 3 + bytes(9)))
    small = bsnes_state_file(serializer)
    write("bsnes_archive", "two-slots.bin",
          plain(stored_zip([("Quick/Slot 1.bst", small), ("Quick/Slot 2.bst", small)]), 0))
    write("bsnes_archive", "one-slot.bin", plain(stored_zip([("Quick/Undo.bst", small)]), 0))

    header, entries = mesen_parts()
    wram = entries.index(b"memoryManager.workRam\0")
    head = mesen_entry(b"cpu.a", b"\x01\x02") + entries[wram:wram + 26]
    tail = mesen_entry(b"spc.ram", bytes(16))
    write("mesen", "stored.bin", plain(header + b"\0" + head, 0x20000, tail))
    small_entries = head + bytes(0x20000) + tail
    packed = zlib.compress(small_entries, 1)
    write("mesen", "packed.bin",
          plain(header + b"\1" + struct.pack("<II", len(small_entries), len(packed)) + packed, 0))


if __name__ == "__main__":
    main()
