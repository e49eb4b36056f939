#pragma once

#include <any>
#include <cstdint>
#include <vector>

#include "party/formats/Bytes.h"
#include "party/formats/Deflate.h"
#include "party/formats/FormatTypes.h"

// One gzip member, unpacked and packed again by zlib.
namespace brindlemoor::formats {

struct GzipMember {
    std::vector<std::uint8_t> header;  // every byte before the compressed data
    std::vector<std::uint8_t> data;    // the unpacked data
};

// Unpacks a file that is exactly one complete gzip member whose CRC-32 and
// length match. Throws StateFormatError for anything else, and for data that
// would unpack to more than kMaxDecodedSize.
GzipMember gunzip(Bytes file);

// The member again: the same header bytes (name, time and flags kept), the
// data compressed at level 6, and its CRC-32 and length. `expected` is about
// the size it packs to (the original file's).
std::vector<std::uint8_t> gzip(Bytes header, const PatchedData& data, std::size_t expected);

// The layout of a file that gzip(header, data) gave, once it is proven to
// hold data; throws StateFormatError when it doesn't.
std::any checkGzip(Bytes packed, const std::any& header, const PatchedData& data);

// The two above as a row of the format table: the layout is the header.
Unpacked unpackGzip(Bytes file);
std::vector<std::uint8_t> packGzip(const std::any& header, const PatchedData& data,
                                   std::size_t expected);

}  // namespace brindlemoor::formats
