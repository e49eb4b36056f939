// Texts no one should type, pasted into every box: the box ends in range, the
// field holds the box's value, nothing outside the box's own field changes,
// and a paste costs at most two passes of the rule whatever its length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "party/BlockCodec.h"
#include "tests/support/EditorPanel.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/PartyModel.h"

namespace brindlemoor::testing {
namespace {

class HostileTextTest : public ::testing::TestWithParam<HostileText> {};

TEST_P(HostileTextTest, EveryBoxEndsInRangeAndNothingElseChanges) {
    const std::string hostile = GetParam().make();
    for (Box box : boxesFor(GetParam())) {
        const FieldRow& row = fieldRow(box);
        SCOPED_TRACE(std::string(row.boxName));
        // Members hold every kind of byte, out-of-range fields included;
        // member 3 is shown, which normalises only its record.
        PartyState state;
        BlockBytes block{};
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<std::uint8_t>(i * 151 + 17);
        state.Party = decodeBlock(block);
        EditorPanel panel(state);
        panel.show(3);
        const PartyTable before = state.Party;
        const int runsBefore = panel.ruleRuns();

        panel.paste(row.box, hostile);

        const std::string shown = panel.box(row.box).text();
        const double value = ReadNumber(shown);
        EXPECT_GE(value, 0);
        EXPECT_LE(value, row.maximum);
        EXPECT_EQ(shown, PartyModel::limitedText(hostile, row.box)) << "rewritten beyond LimitBox";
        EXPECT_LE(panel.ruleRuns() - runsBefore, 2) << "a paste ran the rule more than twice";

        PartyMember expected = before(3);
        PartyModel::store(expected, row.box, PartyModel::rounded(value, row.box));
        EXPECT_EQ(state.Party(3), expected);
        EXPECT_TRUE(PartyModel::isNormal(state.Party(3)));
        for (int n : {1, 2, 4}) EXPECT_EQ(state.Party(n), before(n)) << "member " << n;
    }
}

// Pasted into the middle of what the box shows, as a paste at the cursor.
TEST_P(HostileTextTest, PastedIntoExistingTextEndsInRange) {
    const std::string hostile = GetParam().make();
    for (Box box : boxesFor(GetParam())) {
        const FieldRow& row = fieldRow(box);
        SCOPED_TRACE(std::string(row.boxName));
        PartyState state;
        EditorPanel panel(state);
        panel.show(2);
        panel.paste(row.box, "12");
        const PartyTable before = state.Party;

        const std::string text = "1" + hostile + "2";
        panel.paste(row.box, text);

        const double value = ReadNumber(panel.box(row.box).text());
        EXPECT_GE(value, 0);
        EXPECT_LE(value, row.maximum);
        EXPECT_EQ(row.read(state.Party(2)), PartyModel::rounded(value, row.box));
        for (int n : {1, 3, 4}) EXPECT_EQ(state.Party(n), before(n));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileTextTest, ::testing::ValuesIn(kHostileTexts),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace brindlemoor::testing
