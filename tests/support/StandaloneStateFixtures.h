#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/FormatFixtures.h"

// Standalone bsnes's state files and archives and Mesen 2's states, read and
// built here apart from the format layer, so a test checks the layer against
// something it did not make.
namespace brindlemoor::testing {

// bsnes's run-length code: a u64 LE size, then packets.
ByteVector rleDecodeIndependently(const ByteVector& coded);
// The coding of `data` in literal packets only: valid, but not bsnes's own.
ByteVector rleLiteralsOf(const ByteVector& data);

// A .bst's parts: 12 header bytes, the coded serializer, the coded preview.
struct StateFileParts {
    ByteVector header;
    ByteVector codedSerializer;
    ByteVector codedPreview;
};
StateFileParts stateFilePartsOf(const ByteVector& bst);
// A .bst of a serializer coded by rleLiteralsOf and of a coded preview.
ByteVector stateFileOf(const ByteVector& serializer, const ByteVector& codedPreview);
// The serializer a .bst holds, decoded.
ByteVector serializerOf(const ByteVector& bst);

// One stored entry of a ZIP, as bsnes writes them.
struct ZipMember {
    std::string name;
    ByteVector data;
    std::uint16_t time = 0x0210;
    std::uint16_t date = 0x5D8D;
};
// A ZIP of stored entries laid out as bsnes lays them out.
ByteVector storedZipOf(const std::vector<ZipMember>& members);
// The entries, read by the central directory, each CRC-32 checked by zlib.
std::vector<ZipMember> zipMembersOf(const ByteVector& zip);

// A Mesen 2 state's parts: every byte before the flag, the flag, and the
// entries (unpacked by zlib when the flag is 1).
struct MesenParts {
    ByteVector header;
    std::uint8_t flag = 1;
    ByteVector entries;
};
MesenParts mesenPartsOf(const ByteVector& mss);
// The state again, the entries packed by zlib (flag 1) or stored (flag 0).
ByteVector mesenOf(const MesenParts& parts);
// One entry: the key, a NUL, a u32 LE size and the value.
ByteVector mesenEntry(const std::string& key, const ByteVector& value);

}  // namespace brindlemoor::testing
