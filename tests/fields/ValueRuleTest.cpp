/*
 * Checks ApplyValueRule, which limits a field box's text to its field's range and stores the
 * rounded value in the current party member, along with RoundToField and DisplayText. WiredBox
 * hooks the rule to a MemoryTextBox's onChange as a window would. It records the stored value
 * after each change and how deeply the handler re-entered, because the rule's rewrite of
 * over-range text fires onChange again. Parameterised cases pair typed text with the text shown
 * afterwards and the stored number. The other tests cover a stat's second copy, typing key by key,
 * nested handling and having no current member.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "fields/DisplayText.h"
#include "fields/ValueRule.h"
#include "tests/support/MemoryTextBox.h"

namespace brindlemoor {
namespace {

// One box wired to the value rule, as the window wires its boxes.
struct WiredBox {
    MemoryTextBox box;
    const FieldRow& row;
    PartyState& state;
    // One entry per onChange call, read from the current member after the rule ran, so a nested
    // rewrite adds its entry before the outer call adds its own.
    std::vector<std::int64_t> storedAfterEachChange;
    int depth = 0;
    // The largest depth seen: 1 for a plain change, 2 when the rule's rewrite of the text
    // re-entered the handler.
    int deepest = 0;

    // The lambda captures this, so a WiredBox must stay where it was built; a copy would still run
    // the handler of the original.
    WiredBox(Box which, PartyState& s) : row(fieldRow(which)), state(s) {
        box.onChange = [this] {
            // Incrementing before the max means the outer call records 1 and a call made from
            // inside ApplyValueRule's rewrite records 2.
            deepest = std::max(deepest, ++depth);
            ApplyValueRule(box, row, state);
            storedAfterEachChange.push_back(row.read(state.Party(state.CurrentMember)));
            --depth;
        };
    }
};

// stored can differ from shown: "12.5" stays on screen while the row reads back 12 after rounding.
struct RuleCase {
    Box box;
    std::string typed;
    std::string shown;  // the box's text afterwards
    std::int64_t stored;
};

// Names a failing case by box name and typed text, for example txtIQ "256".
void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << fieldRow(c.box).boxName << " \"" << c.typed << '"';
}

class ValueRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ValueRuleTest, LimitsTheTextAndStoresTheRoundedValue) {
    const RuleCase& c = GetParam();
    PartyState state;
    state.CurrentMember = 2;
    // Member 2's Reserved1 is preset to 0x5A so the check below can show the rule writes its own
    // field and leaves reserved bytes alone.
    state.Party(2).Reserved1.fill(0x5A);
    WiredBox wired(c.box, state);
    wired.box.setText(c.typed);

    EXPECT_EQ(wired.box.text(), c.shown);
    const PartyMember& member = state.Party(2);
    EXPECT_EQ(wired.row.read(member), c.stored);
    EXPECT_EQ(member.Reserved1[0], 0x5A);
    EXPECT_EQ(state.Party(1), PartyMember{});  // only the current member changes
}

// Text beyond the limit is replaced by the limit ("256" shows 255, "-5" shows 0, "9999.0001" shows
// 9999), while in-range text stays as typed and only the stored value is rounded: "13.5" stores 14
// and "12.5" stores 12. Parsing skips spaces between digits ("7 7" is 77), reads exponents and &H
// hex, and stops at other characters ("2,5" is 2, "abc" is 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueRuleTest,
    ::testing::Values(
        RuleCase{Box::txtIQ, "256", "255", 255},
        RuleCase{Box::txtExpP, "99999999", "2147483", 2147483},
        RuleCase{Box::txtExpP, "2147483", "2147483", 2147483}, RuleCase{Box::txtHPR, "-5", "0", 0},
        RuleCase{Box::txtHPR, "-0.4", "0", 0}, RuleCase{Box::txtPPL, "12.5", "12.5", 12},
        RuleCase{Box::txtPPL, "13.5", "13.5", 14}, RuleCase{Box::txtPPL, "9999.0001", "9999", 9999},
        RuleCase{Box::txtsPPL, "9998.5", "9998.5", 9998}, RuleCase{Box::txtLevel, "", "", 0},
        RuleCase{Box::txtLevel, "7 7", "7 7", 77}, RuleCase{Box::txtLevel, "1E2", "1E2", 100},
        RuleCase{Box::txtLevel, "2,5", "2,5", 2}, RuleCase{Box::txtLevel, "  5abc", "  5abc", 5},
        RuleCase{Box::txtLevel, "254.5", "254.5", 254},
        RuleCase{Box::txtLevel, "255.4", "255", 255}, RuleCase{Box::txtLevel, "abc", "abc", 0},
        RuleCase{Box::txtLevel, "1E400", "255", 255}, RuleCase{Box::txtLevel, "-1E400", "0", 0},
        RuleCase{Box::txtLevel, "&HFF", "&HFF", 255}, RuleCase{Box::txtLevel, "&HFFFF", "0", 0},
        RuleCase{Box::txtLevel, "&HFFFFFFFFFFFF", "255", 255},
        RuleCase{Box::txtLevel, "1D308", "255", 255}, RuleCase{Box::txtHPL, "10000", "9999", 9999},
        RuleCase{Box::txtsHPL, "-1", "0", 0}));

// Setting Speed's box to its own value, 40, still overwrites Speed2's 35 with 40, and the IQ box
// likewise writes the clamped 255 into IQ2.
TEST(ValueRule, AStatBoxWritesTheStatAndItsSecondCopy) {
    PartyState state;
    state.CurrentMember = 1;
    state.Party(1).Speed = 40;
    state.Party(1).Speed2 = 35;
    WiredBox speed(Box::txtSpeed, state);
    speed.box.setText(DisplayText(state.Party(1).Speed));
    EXPECT_EQ(state.Party(1).Speed, 40);
    EXPECT_EQ(state.Party(1).Speed2, 40);

    WiredBox iq(Box::txtIQ, state);
    iq.box.setText("256");
    EXPECT_EQ(state.Party(1).IQ, 255);
    EXPECT_EQ(state.Party(1).IQ2, 255);
}

TEST(ValueRule, TypingIsLimitedKeystrokeByKeystroke) {
    PartyState state;
    state.CurrentMember = 3;
    WiredBox level(Box::txtLevel, state);
    std::string typed;
    for (char key : std::string("300")) {
        typed = level.box.text() + key;
        level.box.setText(typed);
    }
    EXPECT_EQ(level.box.text(), "255");
    // 3, then 30, then "300" is rewritten to "255": the nested handling stores
    // 255 first, then the outer handling stores the same value again.
    EXPECT_EQ(level.storedAfterEachChange, (std::vector<std::int64_t>{3, 30, 255, 255}));
    // Only the rewrite of "300" re-enters the handler, so nesting reaches 2 once.
    EXPECT_EQ(level.deepest, 2);
    EXPECT_EQ(state.Party(3).Level, 255);
}

TEST(ValueRule, NestedHandlingEndsAsASinglePassOverTheLimitedText) {
    for (const char* text : {"300", "-7", "1E9", "-&H10", "99999999999"}) {
        // Each text is handled once with nesting, then its limited result is set in a fresh state;
        // both runs must give the same text and member, and the second must need no rewrite.
        for (Box box : {Box::txtLevel, Box::txtExpP, Box::txtOffense, Box::txtPPR}) {
            PartyState nested;
            nested.CurrentMember = 1;
            WiredBox typed(box, nested);
            typed.box.setText(text);

            PartyState single;
            single.CurrentMember = 1;
            WiredBox once(box, single);
            once.box.setText(typed.box.text());  // the limited text, in one pass

            EXPECT_EQ(typed.box.text(), once.box.text()) << text;
            EXPECT_EQ(nested.Party(1), single.Party(1)) << text;
            EXPECT_EQ(once.deepest, 1) << "the limited text needs no rewrite";
        }
    }
}

TEST(ValueRule, StoresNothingWhileNoMemberIsShown) {
    // Members are 1 to 4, so 0, 5 and 255 select none: the text is still limited but none of the
    // four records changes.
    for (std::uint8_t current : {0, 5, 255}) {
        PartyState state;
        state.CurrentMember = current;
        MemoryTextBox box;
        box.setText("300");
        ApplyValueRule(box, fieldRow(Box::txtLevel), state);
        EXPECT_EQ(box.text(), "255");  // still limited
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(state.Party(n), PartyMember{});
    }
}

TEST(RoundToField, HalvesGoToTheEvenNeighbourAndResultsStayInRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Halves go to the even neighbour (2.5 gives 2, 3.5 gives 4), then the result is clamped to 0
    // through the limit; NaN gives 0 and each infinity gives the nearer end.
    const std::vector<std::pair<double, std::int32_t>> cases{
        {2.5, 2},    {3.5, 4},    {0.5, 0},     {1.5, 2},     {12.5, 12}, {13.5, 14},
        {2.4999, 2}, {2.5001, 3}, {254.5, 254}, {255.4, 255}, {-0.4, 0},  {-3, 0},
        {nan, 0},    {inf, 255},  {-inf, 0},    {1e300, 255}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(RoundToField(value, 255), expected) << value;
    }
    EXPECT_EQ(RoundToField(2147482.5, 2147483), 2147482);
    // 2147483.5 would round to even 2147484, which is above the limit, so it clamps to 2147483.
    EXPECT_EQ(RoundToField(2147483.5, 2147483), 2147483);
}

// Plain decimal with a leading minus and no separators, down to -2147483648.
TEST(DisplayText, IsPlainDecimal) {
    EXPECT_EQ(DisplayText(0), "0");
    EXPECT_EQ(DisplayText(255), "255");
    EXPECT_EQ(DisplayText(-1), "-1");
    EXPECT_EQ(DisplayText(2147483), "2147483");
    EXPECT_EQ(DisplayText(-2147483648LL), "-2147483648");
}

}  // namespace
}  // namespace brindlemoor
