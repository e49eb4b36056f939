#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "party/Party.h"

namespace brindlemoor {

// The party block: four 96-byte records back to back at a fixed offset. There
// is no header or checksum; the offset alone locates it.
inline constexpr std::int64_t kBlockOffset = 42470;  // 0xA5E6
inline constexpr std::size_t kRecordSize = 96;
inline constexpr std::size_t kBlockSize = kRecordSize * kMemberCount;  // 384

using RecordBytes = std::array<std::uint8_t, kRecordSize>;
using BlockBytes = std::array<std::uint8_t, kBlockSize>;

PartyMember decodeMember(std::span<const std::uint8_t, kRecordSize> bytes);
RecordBytes encodeMember(const PartyMember& member);

// Decodes as many bytes as given (at most 384); whatever they don't cover
// stays zero, as for a file that ends inside the block.
PartyTable decodeBlock(std::span<const std::uint8_t> bytes);
BlockBytes encodeBlock(const PartyTable& party);

}  // namespace brindlemoor
