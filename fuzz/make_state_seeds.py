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


def main():
    for target in ("gzip", "rzip", "rastate", "snes9x_snapshot", "mednafen", "bsnes_mercury",
                   "bsnes_v115", "ares"):
        shutil.rmtree(os.path.join(CORPUS, target), ignore_errors=True)

    for name in ("snes9x-1.63.000", "mednafen-1.29-snes.mc0", "mednafen-1.29-snes_faust.mc0"):
        write("gzip", name, state(name))
    write("rzip", "retroarch-snes9x.rzip", state("retroarch-1.14-snes9x-rzip.state"))

    head, run, tail = snes9x_blocks()
    write("snes9x_snapshot", "snapshot.bin", plain(head, run, tail))
    write("snes9x_snapshot", "version-14.bin", plain(head[:9] + b"0014" + head[13:], run, tail))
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

    # ares: the header and the system up to WRAM, which the run stands for
    # with whatever follows it.
    ares = state("ares-126.bs1")
    write("ares", "no-cartridge-ram.bin", plain(ares[:0x28B], len(ares) - 0x28B))
    write("ares", "cartridge-ram-8k.bin", plain(ares[:0x28B], len(ares) - 0x28B + 8192))


if __name__ == "__main__":
    main()
