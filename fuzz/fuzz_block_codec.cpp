// Any bytes decoded as the party block and encoded again come back unchanged
// (missing bytes as zeros), and each field reads the bytes the file layout
// puts it at.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "party/BlockCodec.h"

namespace {

using brindlemoor::PartyMember;

// Little-endian, two's complement for the signed fields: an independent
// reading of the record's numeric fields, straight from the bytes.
std::int64_t field(const std::uint8_t* record, std::size_t offset, int width, bool isSigned) {
    // Builds the value from width bytes, lowest first: bytes 0x10 0x27 at the offset give 0x2710,
    // which is 10000.
    std::uint32_t raw = 0;
    for (int i = 0; i < width; ++i) raw |= std::uint32_t{record[offset + i]} << (8 * i);
    if (!isSigned) return raw;
    // Narrowing to int16 makes 0xFFFF read as -1. A width of 4 casts to int32, so 0xFFFFFFFF reads
    // as -1 as well.
    if (width == 2) return static_cast<std::int16_t>(raw);
    return static_cast<std::int32_t>(raw);
}

void checkFields(const std::uint8_t* record, const PartyMember& m) {
    const auto expect = [](std::int64_t got, std::int64_t want) {
        if (got != want) std::abort();
    };
    // These offsets are written out as numbers rather than taken from a running position. If the
    // codec reorders or resizes a field, the mismatch shows up here.
    expect(m.Level, field(record, 0, 1, false));
    expect(m.ExpP, field(record, 1, 4, true));
    expect(m.HPR, field(record, 5, 2, true));
    expect(m.PPR, field(record, 7, 2, true));
    // The list order is the byte order from 16 to 29. Each second copy sits 7 bytes after its
    // first, so Offense2 is at 23.
    const std::uint8_t stats[] = {m.Offense,  m.Defense, m.Speed,     m.Guts,     m.Luck,
                                  m.Vitality, m.IQ,      m.Offense2,  m.Defense2, m.Speed2,
                                  m.Guts2,    m.Luck2,   m.Vitality2, m.IQ2};
    for (std::size_t i = 0; i < sizeof stats; ++i) expect(stats[i], record[16 + i]);
    expect(m.sHPL, field(record, 64, 2, true));
    expect(m.HPL, field(record, 66, 2, true));
    expect(m.sPPL, field(record, 70, 2, true));
    expect(m.PPL, field(record, 72, 2, true));
    // The reserved ranges 9..15, 30..63, 68..69 and 74..95 must come through byte for byte,
    // filling the gaps between the numeric fields.
    if (std::memcmp(m.Reserved1.data(), record + 9, 7) != 0) std::abort();
    if (std::memcmp(m.Reserved2.data(), record + 30, 34) != 0) std::abort();
    if (std::memcmp(m.Reserved3.data(), record + 68, 2) != 0) std::abort();
    if (std::memcmp(m.Reserved4.data(), record + 74, 22) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brindlemoor;
    // Input shorter than the block is padded with zeros, and bytes past kBlockSize are dropped.
    // This matches what decodeBlock reads, so padded is the expected encoding.
    const std::size_t covered = std::min(size, kBlockSize);
    BlockBytes padded{};
    std::copy_n(data, covered, padded.begin());

    const PartyTable party = decodeBlock(std::span<const std::uint8_t>(data, size));
    const BlockBytes encoded = encodeBlock(party);
    // Encoding must reproduce padded exactly, and decoding that encoding must give back the same
    // table.
    if (encoded != padded) std::abort();
    if (decodeBlock(encoded) != party) std::abort();

    for (int n = 1; n <= kMemberCount; ++n) {
        const std::uint8_t* record = padded.data() + static_cast<std::size_t>(n - 1) * kRecordSize;
        // Each member is checked against its own slice at (n-1)*kRecordSize. Encoding that member
        // alone must reproduce the slice.
        checkFields(record, party(n));
        const RecordBytes again = encodeMember(party(n));
        if (std::memcmp(again.data(), record, kRecordSize) != 0) std::abort();
    }
    return 0;
}
