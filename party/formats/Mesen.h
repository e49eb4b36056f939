#pragma once

#include <cstdint>
#include <vector>

#include "party/formats/Bytes.h"
#include "party/formats/Deflate.h"

// Mesen 2's state file (.mss), format version 4: "MSS", u32 LE emulator
// version, format version and console type; a preview (u32 LE framebuffer
// size, width, height, scale, zlib size, then the zlib data); u32 LE length
// of the ROM's name and the name. Then a flag byte: 1 for u32 LE unpacked
// size, u32 LE packed size and a zlib stream, 0 for the data stored as it is
// to the end of the file. The data is a list of entries: a key, a NUL byte,
// a u32 LE size and the value.
namespace brindlemoor::formats {

struct MesenState {
    std::size_t flagAt = 0;          // every byte before it is the header
    bool packed = false;             // flag 1
    std::vector<std::uint8_t> data;  // the entries, unpacked; empty when stored
    std::size_t wramAt = 0;          // in the entries
};

// Throws StateFormatError for another format version or console, and for a
// cut or damaged file.
MesenState decodeMesen(Bytes file);

// Where WRAM lies in the file itself, for a stored state.
std::size_t mesenStoredWramInFile(const MesenState& state);

// A packed state again: the same header, flag and unpacked size, then the
// entries with the block, packed by zlib, and their new packed size.
std::vector<std::uint8_t> mesenWithData(Bytes file, const MesenState& state,
                                        const PatchedData& data);

}  // namespace brindlemoor::formats
