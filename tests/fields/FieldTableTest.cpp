/*
 * Checks the field table against a list written out apart from it. The table must have one row per
 * listed box, in the same order, with the listed name and the test model's maximum, and fieldRow
 * must return that very row. Each row then writes its maximum into a fresh member, and the encoded
 * record is checked: only the listed bytes may be nonzero, and each listed offset must hold the
 * maximum little-endian over the listed width.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "fields/FieldTable.h"
#include "party/BlockCodec.h"
#include "tests/support/PartyModel.h"

namespace brindlemoor {
namespace {

using testing::PartyModel;

// Each box's field, written out apart from the field table (its maximum from
// the tests' model of the party).
struct Expected {
    Box box;
    const char* name;
    std::vector<std::size_t> recordOffsets;  // first byte of each field written
    // Bytes per copy; a stat with two offsets is written at both, each copy this wide.
    std::size_t width;
};

TEST(FieldTableTest, EachBoxWritesItsFieldsInTheRecordAndNothingElse) {
    const std::vector<Expected> expected{
        {Box::txtLevel, "txtLevel", {0}, 1},
        {Box::txtExpP, "txtExpP", {1}, 4},
        {Box::txtHPR, "txtHPR", {5}, 2},
        {Box::txtPPR, "txtPPR", {7}, 2},
        {Box::txtOffense, "txtOffense", {16, 23}, 1},
        {Box::txtDefense, "txtDefense", {17, 24}, 1},
        {Box::txtSpeed, "txtSpeed", {18, 25}, 1},
        {Box::txtGuts, "txtGuts", {19, 26}, 1},
        {Box::txtLuck, "txtLuck", {20, 27}, 1},
        {Box::txtVitality, "txtVitality", {21, 28}, 1},
        {Box::txtIQ, "txtIQ", {22, 29}, 1},
        {Box::txtsHPL, "txtsHPL", {64}, 2},
        {Box::txtHPL, "txtHPL", {66}, 2},
        {Box::txtsPPL, "txtsPPL", {70}, 2},
        {Box::txtPPL, "txtPPL", {72}, 2},
    };
    // Checked first, so indexing the table by the list's position below can't run past its end.
    ASSERT_EQ(fieldTable().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const FieldRow& row = fieldTable()[i];
        SCOPED_TRACE(e.name);
        const std::int32_t maximum = PartyModel::maximum(e.box);
        EXPECT_EQ(row.box, e.box);  // the display order
        EXPECT_EQ(row.boxName, e.name);
        EXPECT_EQ(row.maximum, maximum);
        // Compared by address: the lookup must return the table's own row, not an equal copy.
        EXPECT_EQ(&fieldRow(e.box), &row);

        PartyMember member;
        row.write(member, maximum);
        EXPECT_EQ(row.read(member), maximum);
        const RecordBytes bytes = encodeMember(member);
        std::set<std::size_t> written;
        for (std::size_t offset : e.recordOffsets) {
            for (std::size_t b = 0; b < e.width; ++b) written.insert(offset + b);
        }
        // A default member is expected to encode as all zeros, so any nonzero byte outside the
        // written set is a stray write.
        for (std::size_t b = 0; b < kRecordSize; ++b) {
            if (!written.count(b)) {
                EXPECT_EQ(bytes[b], 0) << "byte " << b;
            }
        }
        // Little-endian value of the maximum at each place it was written.
        for (std::size_t offset : e.recordOffsets) {
            std::int64_t value = 0;
            for (std::size_t b = 0; b < e.width; ++b)
                value |= std::int64_t{bytes[offset + b]} << (8 * b);
            EXPECT_EQ(value, maximum);
        }
    }
}

}  // namespace
}  // namespace brindlemoor
