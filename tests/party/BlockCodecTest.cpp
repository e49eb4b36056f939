/*
 * Checks the codec between the raw party block and PartyTable. The block holds four member records
 * back to back, each field at a fixed offset, multi-byte fields low byte first, 16- and 32-bit
 * fields signed and byte fields unsigned. fieldPlaces lists the record layout, and each field is
 * checked against it alone. Further tests cover round trips of random blocks, member order, input
 * shorter than a block, and the 1-to-4 range of PartyTable and PartyState.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "party/BlockCodec.h"
#include "tests/support/TempFile.h"

namespace brindlemoor {
namespace {

using testing::randomBytes;

TEST(BlockCodec, ReadsTheFirstFieldsOfMemberOne) {
    std::vector<std::uint8_t> block(kBlockSize, 0);
    // Level 5 at byte 0, ExpP E8 03 00 00 (1000) at bytes 1 to 4, and HPR 2C 01 (300) at bytes 5
    // and 6.
    const std::vector<std::uint8_t> start{0x05, 0xE8, 0x03, 0x00, 0x00, 0x2C, 0x01};
    std::copy(start.begin(), start.end(), block.begin());
    const PartyTable party = decodeBlock(block);
    EXPECT_EQ(party(1).Level, 5);
    EXPECT_EQ(party(1).ExpP, 1000);
    EXPECT_EQ(party(1).HPR, 300);
}

TEST(BlockCodec, SixteenAndThirtyTwoBitFieldsAreSigned) {
    // With every byte 0xFF, signed fields read -1 and byte fields 255; member 4 shows the last
    // record decodes like the first.
    std::vector<std::uint8_t> block(kBlockSize, 0xFF);
    const PartyTable party = decodeBlock(block);
    EXPECT_EQ(party(4).HPR, -1);
    EXPECT_EQ(party(4).PPL, -1);
    EXPECT_EQ(party(4).ExpP, -1);
    EXPECT_EQ(party(4).Level, 255);  // byte fields are unsigned
    EXPECT_EQ(party(4).IQ2, 255);
}

// Where each field lies in its record, and how wide it is.
struct FieldPlace {
    const char* name;
    std::size_t offset;
    std::size_t width;
    // Sets only this field to all one-bits, so its encoding must be 0xFF exactly in [offset,
    // offset + width).
    std::function<void(PartyMember&)> setAllOnes;
};

// A function-local static, built once on first use and shared by every test that calls it.
const std::vector<FieldPlace>& fieldPlaces() {
    // Ordered by offset, each entry starting where the previous one ends; the widths add to 96,
    // which the test below expects to equal kRecordSize.
    static const std::vector<FieldPlace> places{
        {"Level", 0, 1, [](PartyMember& m) { m.Level = 0xFF; }},
        {"ExpP", 1, 4, [](PartyMember& m) { m.ExpP = -1; }},
        {"HPR", 5, 2, [](PartyMember& m) { m.HPR = -1; }},
        {"PPR", 7, 2, [](PartyMember& m) { m.PPR = -1; }},
        {"Reserved1", 9, 7, [](PartyMember& m) { m.Reserved1.fill(0xFF); }},
        {"Offense", 16, 1, [](PartyMember& m) { m.Offense = 0xFF; }},
        {"Defense", 17, 1, [](PartyMember& m) { m.Defense = 0xFF; }},
        {"Speed", 18, 1, [](PartyMember& m) { m.Speed = 0xFF; }},
        {"Guts", 19, 1, [](PartyMember& m) { m.Guts = 0xFF; }},
        {"Luck", 20, 1, [](PartyMember& m) { m.Luck = 0xFF; }},
        {"Vitality", 21, 1, [](PartyMember& m) { m.Vitality = 0xFF; }},
        {"IQ", 22, 1, [](PartyMember& m) { m.IQ = 0xFF; }},
        {"Offense2", 23, 1, [](PartyMember& m) { m.Offense2 = 0xFF; }},
        {"Defense2", 24, 1, [](PartyMember& m) { m.Defense2 = 0xFF; }},
        {"Speed2", 25, 1, [](PartyMember& m) { m.Speed2 = 0xFF; }},
        {"Guts2", 26, 1, [](PartyMember& m) { m.Guts2 = 0xFF; }},
        {"Luck2", 27, 1, [](PartyMember& m) { m.Luck2 = 0xFF; }},
        {"Vitality2", 28, 1, [](PartyMember& m) { m.Vitality2 = 0xFF; }},
        {"IQ2", 29, 1, [](PartyMember& m) { m.IQ2 = 0xFF; }},
        {"Reserved2", 30, 34, [](PartyMember& m) { m.Reserved2.fill(0xFF); }},
        {"sHPL", 64, 2, [](PartyMember& m) { m.sHPL = -1; }},
        {"HPL", 66, 2, [](PartyMember& m) { m.HPL = -1; }},
        {"Reserved3", 68, 2, [](PartyMember& m) { m.Reserved3.fill(0xFF); }},
        {"sPPL", 70, 2, [](PartyMember& m) { m.sPPL = -1; }},
        {"PPL", 72, 2, [](PartyMember& m) { m.PPL = -1; }},
        {"Reserved4", 74, 22, [](PartyMember& m) { m.Reserved4.fill(0xFF); }},
    };
    return places;
}

// Each field alone, set to all ones, must encode to 0xFF only in its own bytes and zero elsewhere,
// then decode back unchanged; with the widths summing to the record size, the fields cover the
// record without gaps.
TEST(BlockCodec, EachFieldOccupiesExactlyItsBytes) {
    std::size_t covered = 0;
    for (const FieldPlace& place : fieldPlaces()) {
        SCOPED_TRACE(place.name);
        PartyMember member;
        place.setAllOnes(member);
        const RecordBytes bytes = encodeMember(member);
        for (std::size_t i = 0; i < kRecordSize; ++i) {
            const bool inside = i >= place.offset && i < place.offset + place.width;
            EXPECT_EQ(bytes[i], inside ? 0xFF : 0x00) << "byte " << i;
        }
        EXPECT_EQ(decodeMember(bytes), member);
        covered += place.width;
    }
    EXPECT_EQ(covered, kRecordSize);  // no gaps, no padding
}

TEST(BlockCodec, MultiByteFieldsAreLittleEndian) {
    PartyMember member;
    // 0x01020304 is expected as 04 03 02 01 at offsets 1 to 4, and sPPL 0x0506 as 06 05 at offsets
    // 70 and 71.
    member.ExpP = 0x01020304;
    member.sPPL = 0x0506;
    const RecordBytes bytes = encodeMember(member);
    EXPECT_EQ((std::vector<std::uint8_t>{bytes[1], bytes[2], bytes[3], bytes[4]}),
              (std::vector<std::uint8_t>{0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(bytes[70], 0x06);
    EXPECT_EQ(bytes[71], 0x05);
}

TEST(BlockCodec, RandomBlocksSurviveDecodeAndEncode) {
    // 200 seeded random blocks must re-encode byte for byte, so every bit pattern, reserved bytes
    // included, survives a decode.
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        const auto bytes = randomBytes(kBlockSize, seed);
        const BlockBytes encoded = encodeBlock(decodeBlock(bytes));
        ASSERT_TRUE(std::equal(encoded.begin(), encoded.end(), bytes.begin())) << "seed " << seed;
    }
}

TEST(BlockCodec, MembersFollowEachOtherInBlockOrder) {
    std::vector<std::uint8_t> block(kBlockSize, 0);
    // Byte 0 of record n, its Level, gets 10 * n; record n starts at (n - 1) * kRecordSize.
    for (int n = 1; n <= 4; ++n)
        block[static_cast<std::size_t>(n - 1) * kRecordSize] = static_cast<std::uint8_t>(10 * n);
    const PartyTable party = decodeBlock(block);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(party(n).Level, 10 * n);
}

TEST(BlockCodec, BytesTheInputDoesNotCoverDecodeAsZero) {
    // Lengths just under and over one record (95, 97), one short of a block (383), empty and full:
    // bytes given are kept and the rest come back as zero.
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{95}, std::size_t{97},
                               std::size_t{383}, kBlockSize}) {
        SCOPED_TRACE(length);
        const auto bytes = randomBytes(length, 7);
        const BlockBytes encoded = encodeBlock(decodeBlock(bytes));
        for (std::size_t i = 0; i < kBlockSize; ++i) {
            ASSERT_EQ(encoded[i], i < length ? bytes[i] : 0) << "byte " << i;
        }
    }
}

TEST(PartyTable, PicksOnlyMembersOneToFour) {
    PartyTable party;
    // PartyTable's call operator throws std::out_of_range outside 1 to 4, while currentRecord
    // answers nullptr for any CurrentMember outside that range.
    for (int n : {0, 5, -1, 256}) EXPECT_THROW(party(n), std::out_of_range) << n;
    EXPECT_NO_THROW(party(1));
    EXPECT_NO_THROW(party(4));

    PartyState state;
    EXPECT_EQ(state.currentRecord(), nullptr);  // nothing shown yet
    state.CurrentMember = 3;
    EXPECT_EQ(state.currentRecord(), &state.Party(3));
    state.CurrentMember = 5;
    EXPECT_EQ(state.currentRecord(), nullptr);
}

}  // namespace
}  // namespace brindlemoor
