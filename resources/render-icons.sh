#!/usr/bin/env bash
# Redraws the committed PNG icons from their SVG sources. Run after changing an
# SVG; the build itself only uses the PNGs, so it needs no SVG renderer.
# Installs Debian's librsvg2-bin for rsvg-convert when it is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if ! command -v rsvg-convert >/dev/null; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get update -q
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends librsvg2-bin
fi

render() {  # render SVG SIZE PNG
    rsvg-convert --width "$2" --height "$2" "$here/$1" --output "$here/$3"
    echo "$3"
}

# The 16 px sizes have their own drawings on a 16-unit grid, so that their
# edges fall on whole pixels.
render logo-16.svg 16 logo-16.png
for size in 32 48 64 128 256; do
    render logo.svg "$size" "logo-$size.png"
done
render about-16.svg 16 about-16.png
for size in 32 48 64 128 256; do
    render about.svg "$size" "about-$size.png"
done

# The logo's pixels as they are, four bytes (red, green, blue, alpha) a
# pixel, row by row: the editor window's icon at start, copied rather than
# decoded (Icons.cpp).
python3 - "$here" <<'PY'
import struct, sys, zlib
here = sys.argv[1]

def rgba(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 6, 0), f"{path}: not 8-bit RGBA, plain"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride, rows, prior = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b, c = prior[x], prior[x - 4] if x >= 4 else 0
            if kind == 1: line[x] = (line[x] + a) & 255
            elif kind == 2: line[x] = (line[x] + b) & 255
            elif kind == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prior = line
    return b"".join(rows)

for size in [16, 32, 48, 64, 128, 256]:
    open(f"{here}/logo-{size}.rgba", "wb").write(rgba(f"{here}/logo-{size}.png"))
    print(f"logo-{size}.rgba")
PY

# The Windows program's icon (app/brindlemoor-editor.rc): the logo's PNGs in
# one .ico, which Windows reads from Vista on.
python3 - "$here" <<'PY'
import struct, sys
here = sys.argv[1]
sizes = [16, 32, 48, 64, 128, 256]
images = [open(f"{here}/logo-{size}.png", "rb").read() for size in sizes]
out = struct.pack("<HHH", 0, 1, len(sizes))
offset = 6 + 16 * len(sizes)
for size, image in zip(sizes, images):
    edge = 0 if size == 256 else size  # 0 stands for 256
    out += struct.pack("<BBBBHHII", edge, edge, 0, 0, 1, 32, len(image), offset)
    offset += len(image)
open(f"{here}/logo.ico", "wb").write(out + b"".join(images))
PY
echo logo.ico
