/*
 * Tests ShowMember, which fills the editor's fifteen boxes from one party member's record, makes
 * that member current, and stores the record back after the value rule limits its fields. Each
 * test sets up a PartyState, calls ShowMember on the panel wired to it, then checks the box texts,
 * the editor's change log, CurrentMember and the whole party table. The cases cover in-range
 * records, out-of-range fields, boxes that already show the new text, and rejected member numbers.
 */
#include "fields/ShowMember.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fields/ValueRule.h"
#include "tests/support/EditorPanel.h"

namespace brindlemoor {
namespace {

// The window's fifteen boxes, wired to the value rule as the window wires
// them, with the log of the boxes whose text changed.
class ShowMemberTest : public ::testing::Test {
  protected:
    std::string text(Box which) { return editor.box(which).text(); }

    // Declared before editor because members are built in order and the editor is built from
    // state.
    PartyState state;
    testing::EditorPanel editor{state};
    const PanelBoxes& panel = editor.boxes();
    // A reference to the editor's own log, so clearing it here resets what later checks see.
    std::vector<Box>& changed = editor.changes();
};

TEST_F(ShowMemberTest, EachBoxShowsItsOwnFieldSetInFieldTableOrder) {
    PartyMember& m = state.Party(2);
    m.Level = 11;
    m.ExpP = 1234567;
    m.HPR = 301;
    m.PPR = 302;
    m.Offense = m.Offense2 = 21;
    m.Defense = m.Defense2 = 22;
    m.Speed = m.Speed2 = 23;
    m.Guts = m.Guts2 = 24;
    m.Luck = m.Luck2 = 25;
    m.Vitality = m.Vitality2 = 26;
    m.IQ = m.IQ2 = 27;
    m.sHPL = 401;
    m.HPL = 402;
    m.sPPL = 403;
    m.PPL = 404;
    // Snapshot that lets the test prove that showing an in-range record leaves the stored table
    // unchanged.
    const PartyTable before = state.Party;

    ShowMember(state, 2, panel);

    const std::vector<std::pair<Box, std::string>> expected{
        {Box::txtLevel, "11"},    {Box::txtExpP, "1234567"}, {Box::txtHPR, "301"},
        {Box::txtPPR, "302"},     {Box::txtOffense, "21"},   {Box::txtDefense, "22"},
        {Box::txtSpeed, "23"},    {Box::txtGuts, "24"},      {Box::txtLuck, "25"},
        {Box::txtVitality, "26"}, {Box::txtIQ, "27"},        {Box::txtsHPL, "401"},
        {Box::txtHPL, "402"},     {Box::txtsPPL, "403"},     {Box::txtPPL, "404"},
    };
    std::vector<Box> order;
    for (const auto& [box, shown] : expected) {
        EXPECT_EQ(text(box), shown) << fieldRow(box).boxName;
        order.push_back(box);
    }
    // Each box must change exactly once, in the order listed above, with no repeats or extra
    // boxes.
    EXPECT_EQ(changed, order) << "not one change per box, in field-table order";
    EXPECT_EQ(state.CurrentMember, 2);
    EXPECT_EQ(state.Party, before) << "an in-range record changed by being shown";
}

TEST_F(ShowMemberTest, OutOfRangeFieldsAreShownLimitedAndStoredBack) {
    PartyMember odd;
    odd.ExpP = 3000000;
    odd.HPR = -5;
    odd.PPL = 10000;
    odd.sPPL = -32768;
    odd.Speed = 200;
    odd.Speed2 = 7;
    // Reserved1 is never shown, so the comparison with normal proves the rule leaves these bytes
    // as they were.
    odd.Reserved1.fill(0x5A);
    for (int n = 1; n <= kMemberCount; ++n) state.Party(n) = odd;

    ShowMember(state, 3, panel);

    struct Case {
        Box box;
        std::string shown;
    };
    // For example, ExpP 3000000 is shown as 2147483, HPR -5 as 0, PPL 10000 as 9999 and sPPL
    // -32768 as 0.
    for (const Case& c :
         {Case{Box::txtExpP, "2147483"}, Case{Box::txtHPR, "0"}, Case{Box::txtPPL, "9999"},
          Case{Box::txtsPPL, "0"}, Case{Box::txtSpeed, "200"}}) {
        EXPECT_EQ(text(c.box), c.shown) << fieldRow(c.box).boxName;
    }
    PartyMember normal = odd;
    normal.ExpP = 2147483;
    normal.HPR = 0;
    normal.PPL = 9999;
    normal.sPPL = 0;
    // Speed 200 is in range and shown as is, but its second copy 7 is overwritten with 200.
    normal.Speed2 = 200;
    EXPECT_EQ(state.Party(3), normal);
    // Only member 3 was shown, so the other members keep their out-of-range values.
    for (int n : {1, 2, 4}) EXPECT_EQ(state.Party(n), odd) << "member " << n << " wasn't shown";
}

// Setting the text a box already shows changes nothing, so no handler runs;
// the rule must run all the same, or a second stat copy keeps its old value.
TEST_F(ShowMemberTest, ABoxAlreadyShowingTheTextStillNormalisesItsRecord) {
    PartyMember shown;
    shown.Offense = shown.Offense2 = 40;
    shown.Defense = shown.Defense2 = 41;
    shown.Speed = shown.Speed2 = 42;
    shown.Guts = shown.Guts2 = 43;
    shown.Luck = shown.Luck2 = 44;
    shown.Vitality = shown.Vitality2 = 45;
    shown.IQ = shown.IQ2 = 46;
    state.Party(1) = shown;
    // Member 2 shows the same texts; only its second copies differ.
    PartyMember stale = shown;
    stale.Offense2 = 35;
    stale.Defense2 = 0;
    stale.Speed2 = 255;
    stale.Guts2 = 1;
    stale.Luck2 = 2;
    stale.Vitality2 = 3;
    stale.IQ2 = 4;
    state.Party(2) = stale;
    ShowMember(state, 1, panel);
    // Showing member 1 first leaves every box holding the texts that member 2 will set again.
    changed.clear();

    ShowMember(state, 2, panel);

    EXPECT_TRUE(changed.empty()) << "a box's text changed, so the case tests nothing";
    // Every second stat copy now equals its first, even though no handler ran.
    EXPECT_EQ(state.Party(2), shown);
    EXPECT_EQ(state.CurrentMember, 2);
}

TEST_F(ShowMemberTest, AnyOtherMemberNumberThrowsWithNothingChanged) {
    state.Party(2).Level = 9;
    ShowMember(state, 2, panel);
    changed.clear();
    const PartyTable before = state.Party;

    for (int member : {0, 5, -1}) {
        // The throw must come before any write, so the current member, the box text, the change
        // log and the table all stay as they were.
        EXPECT_THROW(ShowMember(state, member, panel), std::out_of_range) << member;
        EXPECT_EQ(state.CurrentMember, 2) << member;
        EXPECT_EQ(text(Box::txtLevel), "9") << member;
        EXPECT_TRUE(changed.empty()) << member;
        EXPECT_EQ(state.Party, before) << member;
    }
}

}  // namespace
}  // namespace brindlemoor
