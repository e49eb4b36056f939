#pragma once

#include <cstdint>
#include <vector>

#include "party/formats/Bytes.h"

// Packing the innermost data again on a save, straight from the decoded data
// and the new block: a state of a few MiB is neither copied nor given an
// output buffer of its own size, since it packs to a few KiB.
namespace brindlemoor::formats {

// Appends [begin, end) of `data` to `out`, compressed by zlib at `level` with
// these window bits (-15: raw deflate, 15: a zlib stream). `expected` is
// about how many bytes it packs to; the output grows past it when needed.
void appendDeflated(const PatchedData& data, std::size_t begin, std::size_t end, int windowBits,
                    std::size_t expected, std::vector<std::uint8_t>& out, int level = 6);

// Whether `stream` (with these window bits: -15 raw deflate, 15 a zlib
// stream) unpacks to exactly [begin, end) of `data`
// and ends where `stream` does. Its codes are read and compared with the data
// as they come, nothing is unpacked (InflateCheck.cpp), so checking a save
// costs neither a copy of the data nor zlib's byte-by-byte writing of runs.
bool inflatesTo(Bytes stream, int windowBits, const PatchedData& data, std::size_t begin,
                std::size_t end);

}  // namespace brindlemoor::formats
