#pragma once

#include <cstdint>
#include <vector>

#include "party/formats/Bytes.h"

// A state file of standalone bsnes (.bst, loose or inside its .bsz): u32 LE
// 0x5A220000, u32 LE size of the coded serializer, u32 LE size of the coded
// preview, the serializer in bsnes's run-length code, then the preview.
namespace brindlemoor::formats {

inline constexpr std::size_t kBsnesStateFileHeaderSize = 12;

// Whether bytes start as a bsnes state file.
bool isBsnesStateFile(Bytes head);

// The decoded serializer. Throws StateFormatError when the sizes don't add up
// to the file or the code doesn't decode.
std::vector<std::uint8_t> decodeBsnesStateFile(Bytes file);

// The file again with `block` at `at` in the serializer (`serializer` is what
// decodeBsnesStateFile gave). Only the packets around the block and the coded
// size change; the preview keeps its bytes.
std::vector<std::uint8_t> bsnesStateFileWithBlock(Bytes file, Bytes serializer, std::size_t at,
                                                  Bytes block);

}  // namespace brindlemoor::formats
