#pragma once

#include <any>
#include <cstdint>
#include <vector>

#include "party/formats/Bytes.h"
#include "party/formats/Deflate.h"
#include "party/formats/FormatTypes.h"

// RetroArch's RZIP: "#RZIPv", a version byte (1) and "#", a u32 LE chunk
// size, a u64 LE total unpacked size, then per chunk a u32 LE compressed size
// and one zlib stream of at most a chunk's worth of data.
namespace brindlemoor::formats {

inline constexpr std::size_t kRzipHeaderSize = 20;

struct RzipFile {
    std::vector<std::uint8_t> header;  // the 20 header bytes
    std::uint32_t chunkSize = 0;
    std::vector<std::uint8_t> data;  // the unpacked data
    // Every chunk as the file packed it, size field included, back to back,
    // and where each one ends in there: a save copies the chunks it doesn't
    // change.
    std::vector<std::uint8_t> packedChunks;
    std::vector<std::size_t> packedEnds;
};

// Throws StateFormatError for another version, a chunk that runs past the
// end or doesn't unpack, a total that doesn't match, or more than
// kMaxDecodedSize of data.
RzipFile unrzip(Bytes file);

// The same header (the data's size never changes), then the data in chunks of
// the file's chunk size: a chunk that holds any of data's patch compressed
// again with zlib at level 6, every other one copied as it was packed.
// `expected` is about the size it packs to (the original file's).
std::vector<std::uint8_t> rzip(const RzipFile& layout, const PatchedData& data,
                               std::size_t expected);

// The layout (without its data) of a file that rzip(layout, data) gave,
// once it is proven to hold data: the chunks packed anew are unpacked and
// compared, the others compared byte for byte with the ones they were copied
// from, which unrzip unpacked when it read them. Throws StateFormatError when
// it doesn't hold data.
RzipFile checkRzip(Bytes packed, const RzipFile& layout, const PatchedData& data);

// The two above as a row of the format table: the layout is the RzipFile
// without its data.
Unpacked unpackRzip(Bytes file);
std::vector<std::uint8_t> packRzip(const std::any& layout, const PatchedData& data,
                                   std::size_t expected);
std::any checkPackedRzip(Bytes packed, const std::any& layout, const PatchedData& data);

}  // namespace brindlemoor::formats
