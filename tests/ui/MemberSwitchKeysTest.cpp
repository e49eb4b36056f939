// Ctrl+Tab, Ctrl+PageDown, Ctrl+Shift+Tab and Ctrl+PageUp switch members from
// anywhere in the window, as a click on the tab would.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "tests/support/ui/EditorHarness.h"
#include "tests/support/ui/SampleState.h"

namespace brindlemoor::testing {
namespace {

struct SwitchKey {
    const char* label;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int step;
};

void PrintTo(const SwitchKey& k, std::ostream* out) {
    *out << k.label;
}

// Shift+Tab reaches a widget as Backtab with Shift held, as X11 sends it.
const SwitchKey kKeys[] = {
    {"CtrlTab", Qt::Key_Tab, Qt::ControlModifier, +1},
    {"CtrlPageDown", Qt::Key_PageDown, Qt::ControlModifier, +1},
    {"CtrlShiftTab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
    // What X11's key mapping makes of that press; the real-window test sends it for real.
    {"CtrlShiftTabAsTab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, -1},
    {"CtrlPageUp", Qt::Key_PageUp, Qt::ControlModifier, -1},
};

enum class Focus { Box, Strip };

class MemberSwitchKeysTest : public ::testing::TestWithParam<std::tuple<SwitchKey, Focus>> {
  protected:
    void SetUp() override { ASSERT_TRUE(editor.showActive()); }

    QTabWidget* tabs() const { return editor.tabs(); }
    QWidget* focusTarget() const {
        return std::get<1>(GetParam()) == Focus::Box
                   ? static_cast<QWidget*>(editor.box(Box::txtGuts))
                   : tabs()->tabBar();
    }
    void press() {
        const SwitchKey& key = std::get<0>(GetParam());
        QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);
    }
    // Where a run of presses from P.1 should land: QTabWidget's own keys wrap.
    int after(int presses) const { return ((std::get<0>(GetParam()).step * presses) % 4 + 4) % 4; }

    TempDir folder;
    const std::string file = folder.write("a.zs1", stateFileBytes(sampleParty(), 31));
    EditorHarness editor;
};

TEST_P(MemberSwitchKeysTest, AfterALoadShowsTheNextMemberAndKeepsTheFocus) {
    editor.load(file);
    QWidget* focus = focusTarget();
    focus->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == focus; }));

    for (int presses = 1; presses <= 4; ++presses) {
        press();
        const int index = after(presses);
        ASSERT_EQ(tabs()->currentIndex(), index) << "after " << presses << " presses";
        EXPECT_EQ(editor.state.CurrentMember, index + 1);
        // The boxes show the new member, as after a click on its tab.
        EXPECT_EQ(editor.box(Box::txtLevel)->text(), QString::number(10 * (index + 1)));
        EXPECT_EQ(editor.box(Box::txtGuts)->text(), QString::number(60 + index + 1));
        EXPECT_EQ(QApplication::focusWidget(), focus);
    }
}

TEST_P(MemberSwitchKeysTest, BeforeALoadOnlyMoveTheSelection) {
    // The boxes can't take the focus yet; the keys work from the strip and
    // from the window itself.
    QWidget* focus = std::get<1>(GetParam()) == Focus::Box ? static_cast<QWidget*>(&editor.window)
                                                           : tabs()->tabBar();
    focus->setFocus();
    press();
    EXPECT_EQ(tabs()->currentIndex(), after(1));
    EXPECT_EQ(editor.state.CurrentMember, 0);
    EXPECT_EQ(editor.state.Party, PartyTable{});
    EXPECT_EQ(editor.box(Box::txtLevel)->text(), QString());
    EXPECT_EQ(editor.io.calls, 0);
}

INSTANTIATE_TEST_SUITE_P(FromBoxAndStrip, MemberSwitchKeysTest,
                         ::testing::Combine(::testing::ValuesIn(kKeys),
                                            ::testing::Values(Focus::Box, Focus::Strip)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).label) +
                                    (std::get<1>(info.param) == Focus::Box ? "FromABox"
                                                                           : "FromTheStrip");
                         });

}  // namespace
}  // namespace brindlemoor::testing
