#pragma once

#include <any>
#include <cstdint>
#include <vector>

#include "party/formats/Bytes.h"
#include "party/formats/Deflate.h"
#include "party/formats/FormatTypes.h"

// Mesen 2's state file (.mss), format version 4: "MSS", u32 LE emulator
// version, format version and console type; a preview (u32 LE framebuffer
// size, width, height, scale, zlib size, then the zlib data); u32 LE length
// of the ROM's name and the name. Then a flag byte: 1 for u32 LE unpacked
// size, u32 LE packed size and a zlib stream, 0 for the data stored as it is
// to the end of the file. The data is a list of entries: a key, a NUL byte,
// a u32 LE size and the value.
namespace brindlemoor::formats {

// The entries, unpacked or as stored; the layout is every byte before them
// but the packed size. Throws StateFormatError for another format version or
// console, and for a cut or damaged file.
Unpacked unpackMesen(Bytes file);

// The same header, flag and unpacked size, then the entries with the block:
// packed by zlib with their new packed size, or stored.
std::vector<std::uint8_t> packMesen(const std::any& layout, const PatchedData& data,
                                    std::size_t expected);

// The value of the key "memoryManager.workRam" in the entries.
WramPlace findMesenWram(Bytes entries);

}  // namespace brindlemoor::formats
