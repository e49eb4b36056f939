// What a screen reader is told about each control, read through Qt's
// accessibility interfaces as the AT-SPI bridge reads them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <vector>

#include "party/StateFileError.h"
#include "tests/support/ui/EditorHarness.h"
#include "tests/support/ui/ModalWatch.h"
#include "tests/support/ui/SampleState.h"
#include "ui/forms/frmAbout.h"

namespace brindlemoor::testing {
namespace {

// Looks up Qt's accessible interface for the object and, when there is none, records a non-fatal
// failure that names the object, then still returns the null pointer; callers such as name() and
// the tests test it before use, so one missing interface gives a failure instead of a crash.
QAccessibleInterface* accessibleOf(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(iface, nullptr) << object->objectName().toStdString();
    return iface;
}

// Returns the interface's Name text, or an empty QString when no interface was found, so a missing
// interface fails both here and in the caller's comparison with the expected name.
QString name(QObject* object) {
    QAccessibleInterface* iface = accessibleOf(object);
    return iface != nullptr ? iface->text(QAccessible::Name) : QString();
}

// Every focusable control a user can reach in the shown window has the name
// a screen reader says when it takes the focus. Returns how many there are.
int expectFocusableControlsNamed(QWidget* window) {
    // Counts only the controls that passed the focusable and not-invisible test, so the caller can
    // require a minimum number and notice when the walk found too few.
    int seen = 0;
    // Depth-first walk over the accessible tree; it is a std::function rather than a plain lambda
    // because it has to call itself by name. Hidden controls are skipped entirely, so they need no
    // name and add nothing to the count.
    std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* iface) {
        const QAccessible::State state = iface->state();
        if (state.focusable && !state.invisible) {
            ++seen;
            EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty())
                << "a focusable control with role " << iface->role() << " in "
                << window->objectName().toStdString();
        }
        for (int i = 0; i < iface->childCount(); ++i) {
            // A child index can yield a null interface, and such a child is passed over instead of
            // being walked into.
            if (QAccessibleInterface* child = iface->child(i)) visit(child);
        }
    };
    visit(accessibleOf(window));
    return seen;
}

// Every interface under root, root first.
std::vector<QAccessibleInterface*> treeOf(QAccessibleInterface* root) {
    // The vector is both the result and the breadth-first queue: root, then its children, then
    // theirs. Indexing instead of iterators is needed because push_back can reallocate while the
    // loop is reading, and the loop ends once i catches up with a size that no longer grows.
    std::vector<QAccessibleInterface*> all{root};
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (int c = 0; c < all[i]->childCount(); ++c) {
            if (QAccessibleInterface* child = all[i]->child(c)) all.push_back(child);
        }
    }
    return all;
}

// The names of the interfaces in the window that claim the focused state.
std::vector<QString> focusedIn(QWidget* window) {
    // Collects every interface that claims focus rather than the first one, so comparing the
    // result with a one-element vector also catches a second control, such as a tab and its bar,
    // both claiming it.
    std::vector<QString> names;
    for (QAccessibleInterface* iface : treeOf(accessibleOf(window))) {
        if (iface->state().focused) names.push_back(iface->text(QAccessible::Name));
    }
    return names;
}

// One row per line edit: its object name, the Name a screen reader must say, and the upper bound
// that its Description must state.
struct BoxSpeech {
    const char* box;
    const char* name;
    int maximum;
};

// The fifteen boxes in tab order.
constexpr BoxSpeech kBoxes[] = {
    {"txtLevel", "Level", 255},
    {"txtExpP", "Experience points", 2147483},
    {"txtHPL", "HP, 1 of 3", 9999},
    {"txtHPR", "HP, 2 of 3", 9999},
    {"txtsHPL", "HP, 3 of 3", 9999},
    {"txtPPL", "PP, 1 of 3", 9999},
    {"txtPPR", "PP, 2 of 3", 9999},
    {"txtsPPL", "PP, 3 of 3", 9999},
    {"txtOffense", "Offense", 255},
    {"txtDefense", "Defense", 255},
    {"txtSpeed", "Speed", 255},
    {"txtGuts", "Guts", 255},
    {"txtLuck", "Luck", 255},
    {"txtVitality", "Vitality", 255},
    {"txtIQ", "IQ", 255},
};

// For every row the box is found by object name and must be EditableText, carry the row's Name and
// describe its range; txtHPL, for example, must say "HP, 1 of 3" and "A whole number from 0 to
// 9999". SCOPED_TRACE adds the box's object name to any failure.
TEST(AccessibilityTest, EachBoxIsNamedInFullWordsAndSaysItsRange) {
    EditorHarness h;
    for (const BoxSpeech& row : kBoxes) {
        SCOPED_TRACE(row.box);
        auto* box = h.window.findChild<QLineEdit*>(QString::fromLatin1(row.box));
        ASSERT_NE(box, nullptr);
        QAccessibleInterface* iface = accessibleOf(box);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::EditableText);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromLatin1(row.name));
        EXPECT_EQ(iface->text(QAccessible::Description),
                  QStringLiteral("A whole number from 0 to %1").arg(row.maximum));
    }
}

TEST(AccessibilityTest, EachCaptionIsTheLabelOfTheBoxRightOfIt) {
    EditorHarness h;
    // Only the first box of the HP and PP rows has a caption of its own here, so txtHPR, txtsHPL,
    // txtPPR and txtsPPL are not checked for a Label relation.
    const std::pair<const char*, const char*> captions[] = {
        {"Level:", "txtLevel"}, {"Experience Points:", "txtExpP"},
        {"HP:", "txtHPL"},      {"PP:", "txtPPL"},
        {"Off:", "txtOffense"}, {"Def:", "txtDefense"},
        {"Spd:", "txtSpeed"},   {"Gts:", "txtGuts"},
        {"Lck:", "txtLuck"},    {"Vit:", "txtVitality"},
        {"IQ:", "txtIQ"},
    };
    for (const auto& [caption, boxName] : captions) {
        SCOPED_TRACE(caption);
        QLabel* label = nullptr;
        // Matches on the exact caption text shown on screen; if two labels had the same text, the
        // last one found would be used.
        for (QLabel* candidate : h.window.findChildren<QLabel*>()) {
            if (candidate->text() == QString::fromLatin1(caption)) label = candidate;
        }
        ASSERT_NE(label, nullptr) << "the caption on screen is unchanged";
        QAccessibleInterface* box =
            accessibleOf(h.window.findChild<QLineEdit*>(QString::fromLatin1(boxName)));
        ASSERT_NE(box, nullptr);
        const auto labelled = box->relations(QAccessible::Label);
        // Exactly one Label relation is required, so a box that is labelled twice also fails, not
        // only one labelled by the wrong caption.
        ASSERT_EQ(labelled.size(), 1);
        EXPECT_EQ(labelled.front().first->object(), label);
    }
}

// The visible tab texts stay "P.1" to "P.4", while each tab's accessible Name spells out "Party
// member N"; the ASSERT_GE guards the child(i) calls that follow.
TEST(AccessibilityTest, TabsAreThePartyMembers) {
    EditorHarness h;
    QTabWidget* strip = h.tabs();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(name(strip), "Party member");
    QAccessibleInterface* bar = accessibleOf(strip->tabBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(strip->tabText(i), QStringLiteral("P.%1").arg(i + 1)) << "shown as before";
        EXPECT_EQ(bar->child(i)->role(), QAccessible::PageTab);
        EXPECT_EQ(bar->child(i)->text(QAccessible::Name),
                  QStringLiteral("Party member %1").arg(i + 1));
    }
}

// The order 0, 2, 3, 1, 0 visits every tab, jumps both forwards and backwards and returns to the
// first, so a selected flag that is never cleared would show up. On each pass exactly one tab may
// be selected, all four stay selectable, and the bar's own Name follows the selected tab.
TEST(AccessibilityTest, TheShownMembersTabAloneIsSelected) {
    EditorHarness h;
    ASSERT_TRUE(h.showActive());
    QAccessibleInterface* bar = accessibleOf(h.tabs()->tabBar());
    ASSERT_NE(bar, nullptr);
    for (int shown : {0, 2, 3, 1, 0}) {
        SCOPED_TRACE(shown);
        h.clickTab(shown);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(bar->child(i)->state().selected, i == shown) << "tab " << i;
            EXPECT_TRUE(bar->child(i)->state().selectable);
        }
        EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("Party member %1").arg(shown + 1))
            << "a tab list is named after its selected tab";
    }
}

// Drives the third tab through its accessible press action, as an assistive tool would, instead of
// with a mouse click; the same interface is then read again to confirm that it reports itself
// selected.
TEST(AccessibilityTest, PressingATabShowsItsMember) {
    EditorHarness h;
    QAccessibleInterface* tab = accessibleOf(h.tabs()->tabBar())->child(2);
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->actionInterface(), nullptr);
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(h.tabs()->currentIndex(), 2);
    EXPECT_TRUE(tab->state().selected);
}

// Checks the tree links in both directions for each tab, and hit testing at the tab's centre;
// rect() and childAt both work in screen coordinates, so the centre of each tab must hit that tab.
// The last loop fails on any PushButton role anywhere under the tab widget.
TEST(AccessibilityTest, TheTabStripExposesItsFourTabsAndNoScrollButtons) {
    EditorHarness h;
    ASSERT_TRUE(h.showActive());
    QTabBar* tabBar = h.tabs()->tabBar();
    EXPECT_FALSE(tabBar->usesScrollButtons()) << "four tabs always fit";
    QAccessibleInterface* bar = accessibleOf(tabBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::PageTabList);
    ASSERT_EQ(bar->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* tab = bar->child(i);
        EXPECT_EQ(bar->indexOfChild(tab), i);
        EXPECT_EQ(tab->parent(), bar);
        EXPECT_EQ(bar->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
    }
    for (QAccessibleInterface* iface : treeOf(accessibleOf(h.tabs()))) {
        EXPECT_NE(iface->role(), QAccessible::PushButton)
            << iface->text(QAccessible::Name).toStdString() << " is exposed";
    }
}

// Where the keyboard focus is, and the one name that claims it.
struct FocusCase {
    // Given as a pointer to char, the empty case is recognised by testing its first character.
    const char* widget;  // an object name, or "" for the tab strip
    // Whether a state file is loaded before the focus is placed.
    bool loaded;
    // The only Name that may claim focus anywhere in the window.
    const char* focused;
};

// Every case builds its own harness, so focus left over from an earlier case cannot carry into the
// next; the state file is written once and loaded again in each loaded case. An empty widget name
// puts the focus on the tab bar, which must then speak as "Party member 1".
TEST(AccessibilityTest, OnlyTheControlWithTheKeyboardFocusIsFocused) {
    const FocusCase cases[] = {
        {"", false, "Party member 1"},
        {"", true, "Party member 1"},
        {"txtLevel", true, "Level"},
        {"txtIQ", true, "IQ"},
    };
    TempDir folder;
    const std::string file = folder.write("a.zs1", stateFileBytes(sampleParty()));
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(std::string(c.widget) + (c.loaded ? " loaded" : " not loaded"));
        EditorHarness h;
        ASSERT_TRUE(h.showActive());
        if (c.loaded) h.load(file);
        QWidget* target = *c.widget != '\0'
                              ? h.window.findChild<QWidget*>(QString::fromLatin1(c.widget))
                              : h.tabs()->tabBar();
        ASSERT_NE(target, nullptr);
        target->setFocus();
        // Makes sure the widget really holds the keyboard focus before the accessible tree is
        // read; otherwise the comparison would test nothing.
        ASSERT_TRUE(target->hasFocus());
        EXPECT_EQ(focusedIn(&h.window), std::vector<QString>{QString::fromLatin1(c.focused)});
    }
}

// After load the focus starts on the tab bar, and Tab must move it to txtLevel; after that only
// "Level" may claim focus. Ctrl+Tab is then sent to the box, and the focus must stay in it.
TEST(AccessibilityTest, FocusLeavesTheTabWhenItMovesIntoABox) {
    TempDir folder;
    EditorHarness h;
    ASSERT_TRUE(h.showActive());
    h.load(folder.write("a.zs1", stateFileBytes(sampleParty())));
    h.tabs()->tabBar()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), h.box(Box::txtLevel));
    EXPECT_EQ(focusedIn(&h.window), std::vector<QString>{QStringLiteral("Level")});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(focusedIn(&h.window), std::vector<QString>{QStringLiteral("Level")})
        << "switching members keeps the focus in the box";
}

// Records what would reach a screen reader.
TEST(AccessibilityTest, ThePanelIsAGroupNamedAfterTheShownMember) {
    // The picOptions panel must be a Grouping whose Name follows the shown member; its Description
    // gives the load hint before a load and is empty after one.
    EditorHarness h;
    auto* panel = h.window.findChild<QWidget*>(QStringLiteral("picOptions"));
    ASSERT_NE(panel, nullptr);
    QAccessibleInterface* group = accessibleOf(panel);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Party member 1");
    EXPECT_EQ(group->text(QAccessible::Description), "Open a state with File > Load, Ctrl+O")
        << "before a load";

    TempDir folder;
    h.load(folder.write("a.zs1", stateFileBytes(sampleParty())));
    EXPECT_EQ(group->text(QAccessible::Description), "") << "once a state is loaded";
    for (int shown : {1, 3, 2, 0}) {
        SCOPED_TRACE(shown);
        h.clickTab(shown);
        EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("Party member %1").arg(shown + 1));
    }
    // The member is named whichever box the focus lands in.
    for (Box box : {Box::txtLevel, Box::txtsHPL, Box::txtIQ}) {
        QAccessibleInterface* ancestor = accessibleOf(h.box(box));
        while (ancestor != nullptr && ancestor->object() != panel) ancestor = ancestor->parent();
        EXPECT_EQ(ancestor, group) << static_cast<int>(box);
    }
}

// The Line1 widget must report the Separator role.
TEST(AccessibilityTest, TheRuleIsASeparator) {
    EditorHarness h;
    auto* line = h.window.findChild<QWidget*>(QStringLiteral("Line1"));
    ASSERT_NE(line, nullptr);
    QAccessibleInterface* iface = accessibleOf(line);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Separator);
}

TEST(AccessibilityTest, EveryFocusableControlHasAName) {
    // The window must be shown because the walk skips invisible controls; unshown, the count could
    // come out as zero.
    EditorHarness h;
    ASSERT_TRUE(h.showActive());
    // The tab strip and the fifteen boxes at least.
    EXPECT_GE(expectFocusableControlsNamed(&h.window), 16);
    // The owner widget serves as the about window's parent and outlives it, since locals are
    // destroyed in reverse order.
    QWidget owner;
    frmAbout about(&owner);
    about.show();
    EXPECT_GE(expectFocusableControlsNamed(&about), 1) << "the about text";
}

// Reads the about text through QAccessibleTextInterface as a screen reader would, and compares it
// with frmAbout::aboutText() as whole strings.
TEST(AccessibilityTest, AboutTextIsReadOnlyTextAndTheLogoIsNamed) {
    QWidget owner;
    frmAbout about(&owner);
    auto* text = about.findChild<QPlainTextEdit*>(QStringLiteral("txtAbout"));
    ASSERT_NE(text, nullptr);
    QAccessibleInterface* iface = accessibleOf(text);
    ASSERT_NE(iface, nullptr);
    EXPECT_TRUE(iface->state().readOnly);
    ASSERT_NE(iface->textInterface(), nullptr);
    QAccessibleTextInterface* content = iface->textInterface();
    // The whole text as the window holds it, all eight lines.
    const QString spoken = content->text(0, content->characterCount());
    EXPECT_EQ(spoken.toStdString(), frmAbout::aboutText().toStdString());

    EXPECT_EQ(iface->childCount(), 0) << "no viewport, no hidden scroll bars";
    int lineStart = -1;
    int lineEnd = -1;
    // The offset of "Team" is cast to int because textAtOffset takes int; LineBoundary returns the
    // whole line around that offset, and trimmed() drops the line break before the comparison.
    EXPECT_EQ(content
                  ->textAtOffset(static_cast<int>(frmAbout::aboutText().indexOf("Team")),
                                 QAccessible::LineBoundary, &lineStart, &lineEnd)
                  .trimmed(),
              "Programming: Brindlemoor Team");
    // Selects characters 0 to 11 through the accessible interface; the widget's own cursor must
    // then hold the same eleven characters, and the selection count must go from 1 to 0 once it is
    // removed.
    content->setSelection(0, 0, 11);
    EXPECT_EQ(text->textCursor().selectedText(), "Brindlemoor");
    int start = -1;
    int end = -1;
    content->selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 11));
    EXPECT_EQ(content->selectionCount(), 1);
    content->removeSelection(0);
    EXPECT_EQ(content->selectionCount(), 0);

    auto* logo = about.findChild<QLabel*>(QStringLiteral("imgAbout"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(name(logo), "Brindlemoor Editor logo");
}

// In the shown about window, no interface may be a ScrollBar, and none other than the window
// itself may be marked invisible.
TEST(AccessibilityTest, TheAboutWindowExposesNoScrollBars) {
    QWidget owner;
    frmAbout about(&owner);
    about.show();
    for (QAccessibleInterface* iface : treeOf(accessibleOf(&about))) {
        EXPECT_NE(iface->role(), QAccessible::ScrollBar);
        EXPECT_FALSE(iface->state().invisible && iface->object() != &about)
            << "a hidden " << iface->role() << " is exposed";
    }
}

// The boxes the window puts up: a screen reader hears each as an alert and
// reads its whole text.
struct Alert {
    // Used for the test's name and by PrintTo.
    const char* label;
    // The text the box is given, which must also come back as its accessible Description.
    QString text;
    // Puts the box up over owner and returns when it is closed.
    std::function<void(QWidget& owner, const QString& text)> show;
};

// Lets gtest print just the label, instead of the bytes of a struct that holds a std::function.
void PrintTo(const Alert& alert, std::ostream* out) {
    *out << alert.label;
}

class AccessibilityAlertTest : public ::testing::TestWithParam<Alert> {};

// The ModalWatch callback receives the modal box, records its role and Description, and closes it
// so that the blocking show call can return. Role starts as NoRole, so a box that was never seen
// also fails the role check; handled() must be exactly one.
TEST_P(AccessibilityAlertTest, IsAnAlertThatCarriesTheWholeText) {
    QWidget owner;
    owner.show();
    QAccessible::Role role = QAccessible::NoRole;
    QString description;
    ModalWatch watch([&](QWidget* modal) {
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(modal)) {
            role = iface->role();
            description = iface->text(QAccessible::Description);
        }
        modal->close();
    });
    GetParam().show(owner, GetParam().text);

    ASSERT_EQ(watch.handled(), 1);
    EXPECT_EQ(role, QAccessible::AlertMessage);
    EXPECT_EQ(description, GetParam().text);
}

// Two boxes are checked: a failure message built by failureMessage and an overwrite question; the
// lambda at the end turns each label into the test name.
INSTANTIATE_TEST_SUITE_P(
    Boxes, AccessibilityAlertTest,
    ::testing::Values(Alert{"FailureMessage",
                            QString::fromStdString(failureMessage(FileCommand::Save, "/tmp/x.zs1",
                                                                  FileStep::Open,
                                                                  "Permission denied")),
                            [](QWidget& owner, const QString& text) {
                                QtErrorMessages().showError(&owner, text);
                            }},
                      Alert{"OverwriteQuestion", overwriteQuestion("/tmp/x.zs1"),
                            [](QWidget& owner, const QString& text) {
                                // Because the watch closes the box, askOverwrite must return
                                // false, as a Cancel would.
                                EXPECT_FALSE(QtErrorMessages().askOverwrite(&owner, text))
                                    << "closing the box is Cancel";
                            }}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace brindlemoor::testing
