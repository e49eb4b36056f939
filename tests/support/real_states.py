"""The real states of tests/data/states for the scripts: their manifest
(manifest.tsv there) and an unpacking of their containers that is not the
editor's own. A new compression is one entry in UNPACKERS and one in
container().

    import real_states
    for state in real_states.manifest():
        kind, data = real_states.unpack(state.path.read_bytes())
        assert data[state.block:state.block + 384] == marker(state.marker)
"""
import gzip
import struct
import zlib
from dataclasses import dataclass
from pathlib import Path

STATES = Path(__file__).resolve().parent.parent / "data" / "states"
COLUMNS = ["file", "emulator", "layers", "marker", "block", "description"]


@dataclass(frozen=True)
class RealState:
    file: str
    emulator: str
    layers: tuple  # outside in: ("rzip", "rastate", "snes9x")
    marker: int  # which of the cartridge's markers the block holds
    block: int  # where, in the data inside the compression
    description: str  # what the editor calls it

    @property
    def path(self):
        return STATES / self.file

    @property
    def container(self):
        """The outermost layer when it is a compression, else "plain"."""
        return self.layers[0] if self.layers[0] in UNPACKERS else "plain"


def manifest(folder=STATES, archives=False):
    """Every state the manifest lists, in its order; an archive of several
    states (its first layer "bsnes-archive", whose state is chosen by name)
    only when asked for."""
    states, header = [], None
    path = Path(folder) / "manifest.tsv"
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if not line or line.startswith("#"):
            continue
        cells = line.split("\t")
        if header is None:
            header = cells
            if header != COLUMNS:
                raise ValueError(f"{path}:{number}: the columns must be {COLUMNS}")
            continue
        if len(cells) != len(COLUMNS):
            raise ValueError(f"{path}:{number}: not {len(COLUMNS)} columns")
        file, emulator, layers, marker, block, description = cells
        if layers.startswith("bsnes-archive>") and not archives:
            continue
        states.append(RealState(file, emulator, tuple(layers.split(">")), int(marker, 0),
                                int(block, 0), description))
    return states


def state(file):
    """The manifest's line of one file."""
    return next(s for s in manifest() if s.file == file)


def unrzip(data):
    """RetroArch's RZIP: a header, then zlib streams of at most the chunk size."""
    chunk_size, total = struct.unpack_from("<IQ", data, 8)
    out, at = bytearray(), 20
    while at < len(data):
        (packed,) = struct.unpack_from("<I", data, at)
        chunk = zlib.decompress(data[at + 4:at + 4 + packed])
        if len(chunk) > chunk_size:
            raise ValueError("an RZIP chunk unpacks to more than the chunk size")
        out += chunk
        at += 4 + packed
    if len(out) != total:
        raise ValueError(f"the RZIP data is {len(out)} bytes, its header says {total}")
    return bytes(out)


def unrle(coded):
    """bsnes's run-length code: a u64 LE size, then packets."""
    (size,) = struct.unpack_from("<Q", coded, 0)
    out, at = bytearray(), 8
    while len(out) < size:
        n = coded[at]
        if n < 128:
            out += coded[at + 1 : at + 2 + n]
            at += 2 + n
        else:
            out += bytes([coded[at + 1]]) * ((n & 127) + 4)
            at += 2
    if len(out) != size or at != len(coded):
        raise ValueError("the run-length code does not fit its size")
    return bytes(out)


def unbst(data):
    """The serializer of a standalone bsnes state file."""
    _, size, preview = struct.unpack_from("<III", data, 0)
    if 12 + size + preview != len(data):
        raise ValueError("the state file's sizes don't add up")
    return unrle(data[12 : 12 + size])


def unmesen(data):
    """The entries of a Mesen state: after the header, preview and name, a
    flag (1: zlib, with two sizes; 0: stored)."""
    at = 15 + 16
    at += 4 + struct.unpack_from("<I", data, at)[0]
    at += 4 + struct.unpack_from("<I", data, at)[0]
    if data[at] == 0:
        return data[at + 1 :]
    return zlib.decompress(data[at + 9 :])


# What unpacks each compression.
UNPACKERS = {"gzip": gzip.decompress, "rzip": unrzip, "bsnes-state-file": unbst,
             "mesen": unmesen}


def container(data):
    """The compression a file's first bytes tell, or "plain"."""
    if data[:2] == b"\x1f\x8b":
        return "gzip"
    if data[:8] == b"#RZIPv\x01#":
        return "rzip"
    if data[:4] == b"\0\0\x22\x5a":
        return "bsnes-state-file"
    if data[:3] == b"MSS":
        return "mesen"
    return "plain"


def unpack(data):
    """(container, the data inside it): the file itself when plain."""
    kind = container(data)
    return kind, UNPACKERS[kind](data) if kind in UNPACKERS else data

