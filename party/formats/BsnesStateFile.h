#pragma once

#include <any>
#include <cstdint>
#include <vector>

#include "party/formats/Bytes.h"
#include "party/formats/FormatTypes.h"

// A state file of standalone bsnes (.bst, loose or inside its .bsz): u32 LE
// 0x5A220000, u32 LE size of the coded serializer, u32 LE size of the coded
// preview, the serializer in bsnes's run-length code, then the preview.
namespace brindlemoor::formats {

inline constexpr std::size_t kBsnesStateFileHeaderSize = 12;

// The decoded serializer. Throws StateFormatError when the sizes don't add up
// to the file or the code doesn't decode.
std::vector<std::uint8_t> decodeBsnesStateFile(Bytes file);

// The file again with `block` at `at` in the serializer (`serializer` is what
// decodeBsnesStateFile gave). Only the packets around the block and the coded
// size change; the preview keeps its bytes.
std::vector<std::uint8_t> bsnesStateFileWithBlock(Bytes file, Bytes serializer, std::size_t at,
                                                  Bytes block);

// The two above as a row of the format table: the layout is the file.
Unpacked unpackBsnesStateFile(Bytes file);
std::vector<std::uint8_t> packBsnesStateFile(const std::any& file, const PatchedData& data,
                                             std::size_t expected);

}  // namespace brindlemoor::formats
