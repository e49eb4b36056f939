// The editor window as laid out: caption, size, every control's place, the
// tab order, the menu and the state at start. Positions are in twips and are
// checked to the pixel at 96 dpi (15 twips to the pixel).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "tests/support/ui/EditorHarness.h"
#include "tests/support/ui/QtChecks.h"
#include "tests/support/ui/SampleState.h"

namespace brindlemoor::testing {
namespace {

// Integer division by 15 turns each twip value into pixels on its own, so a rectangle's right edge
// is its converted left plus its converted width; for example {480, 0, 495, 255} becomes a 33 by
// 17 pixel rectangle at (32, 0).
QRect fromTwips(int left, int top, int width, int height) {
    return {left / 15, top / 15, width / 15, height / 15};
}

// Searches every descendant of parent by object name, because findChild recurses by default, and
// casts to T; the result is null when no widget of that name and type exists.
template <typename T = QWidget>
T* child(const QWidget& parent, const char* name) {
    return parent.findChild<T*>(QString::fromLatin1(name));
}

class EditorLayoutTest : public ::testing::Test {
  protected:
    // Every pixel rectangle in these tests is derived from twips at 15 to the pixel, which holds
    // only at 96 logical dpi; a fatal failure here keeps gtest from running the test body.
    void SetUp() override {
        ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0);
    }
    // gtest builds a new fixture for each test, so each test starts from a freshly built editor
    // and never sees focus, loads or attribute changes left by another test.
    EditorHarness editor;
    // Members are initialised in declaration order, so editor must stay declared above this
    // reference for window to bind to a constructed widget.
    QWidget& window = editor.window;
};

TEST_F(EditorLayoutTest, WindowHasItsCaptionFixedClientAreaAndFont) {
    EXPECT_EQ(window.windowTitle(), "Brindlemoor Editor v1.0");
    QWidget* client = editor.window.centralWidget();
    const int menuHeight = editor.window.menuBar()->height();
    EXPECT_GT(menuHeight, 0);
    // The client area starts right under the menu bar and fills the window's width, 290 by 227
    // pixels.
    EXPECT_EQ(client->geometry(), QRect(0, menuHeight, 290, 227));
    // The window is exactly client plus menu bar, so nothing else such as a status bar takes
    // height.
    EXPECT_EQ(window.size(), QSize(290, 227 + menuHeight));
    // Equal minimum and maximum sizes pin the size, which is how the fixed size is checked without
    // trying to drag a border.
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the user can't resize it";

    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    expectIconSet(window.windowIcon(), "logo");

    // Arial, or where it is missing its metric-compatible stand-in.
    const QFont font = window.font();
    const QString expectedFace = QFontDatabase::hasFamily("Arial") ? "Arial" : "Liberation Sans";
    EXPECT_EQ(font.family(), expectedFace);
    // QFontInfo reports the face actually matched, so this catches a family that is requested but
    // silently replaced by another.
    EXPECT_EQ(QFontInfo(font).family(), expectedFace);
    // At 96 dpi, 8.25 points is 8.25 × 96 / 72 = 11 pixels.
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_EQ(font.weight(), QFont::Normal);
    // Nothing sets a font of its own: the tabs and boxes use the window's.
    EXPECT_EQ(child(window, "txtLevel")->font(), font);
    EXPECT_EQ(child(window, "tbsOptions")->font(), font);
}

TEST_F(EditorLayoutTest, OpensCentredOnTheScreen) {
    // availableGeometry leaves out panels and docks, and frameGeometry includes the title bar, so
    // both centres describe what the user sees.
    editor.window.centreOnScreen();
    const QPoint screenCentre = window.screen()->availableGeometry().center();
    const QPoint windowCentre = window.frameGeometry().center();
    // QRect::center halves with integer division, so an odd width or height on either side moves a
    // centre by a pixel; two pixels of Manhattan distance allow that.
    EXPECT_LE((screenCentre - windowCentre).manhattanLength(), 2);
}

TEST_F(EditorLayoutTest, EveryFixedSizeControlSitsWhereTheLayoutSays) {
    struct Place {
        const char* name;
        const char* parent;
        QRect twips;
    };
    // Each entry gives the control, its direct parent's object name, and its rectangle in twips
    // relative to that parent.
    const Place places[] = {
        {"tbsOptions", "frmEditorClient", {120, 120, 4095, 3135}},
        {"picOptions", "frmEditorClient", {240, 600, 3855, 2535}},
        {"txtLevel", "picOptions", {480, 0, 495, 255}},
        {"txtExpP", "picOptions", {2640, 0, 1215, 255}},
        {"txtHPL", "picOptions", {360, 720, 495, 255}},
        {"txtHPR", "picOptions", {960, 720, 495, 255}},
        {"txtsHPL", "picOptions", {1560, 720, 495, 255}},
        {"txtPPL", "picOptions", {360, 1200, 495, 255}},
        {"txtPPR", "picOptions", {960, 1200, 495, 255}},
        {"txtsPPL", "picOptions", {1560, 1200, 495, 255}},
        {"txtOffense", "picOptions", {2760, 720, 495, 255}},
        {"txtDefense", "picOptions", {2760, 1200, 495, 255}},
        {"txtSpeed", "picOptions", {360, 1680, 495, 255}},
        {"txtGuts", "picOptions", {1560, 1680, 495, 255}},
        {"txtLuck", "picOptions", {2760, 1680, 495, 255}},
        {"txtVitality", "picOptions", {360, 2160, 495, 255}},
        {"txtIQ", "picOptions", {1560, 2160, 495, 255}},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        QWidget* widget = child(window, place.name);
        // An ASSERT inside the loop returns from the test, so a missing control stops the
        // remaining entries from being checked.
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), place.parent);
        const QRect& t = place.twips;
        // geometry() is relative to the parent, which matches the twips being relative to the
        // parent named in the table.
        EXPECT_EQ(widget->geometry(), fromTwips(t.x(), t.y(), t.width(), t.height()));
    }
    // Line1 runs across the panel from (0, 480) to (3840, 480).
    EXPECT_EQ(child(window, "Line1")->geometry(), QRect(0, 32, 256, 1));
}

TEST_F(EditorLayoutTest, LabelsStandWhereTheLayoutSaysAndShowTheirWholeCaption) {
    struct Caption {
        const char* name;
        const char* text;
        QRect twips;
        const char* nextControl;  // the next control to the right in the row
    };
    const Caption captions[] = {
        {"Label1_0", "Level:", {0, 0, 435, 210}, "txtLevel"},
        {"Label1_1", "Experience Points:", {1200, 0, 1335, 210}, "txtExpP"},
        {"Label1_2", "HP:", {0, 720, 240, 210}, "txtHPL"},
        {"Label1_3", "PP:", {0, 1200, 225, 210}, "txtPPL"},
        {"Label1_4", "Off:", {2400, 720, 285, 210}, "txtOffense"},
        {"Label1_5", "Def:", {2400, 1200, 300, 210}, "txtDefense"},
        {"Label1_6", "Spd:", {0, 1680, 330, 210}, "txtSpeed"},
        {"Label1_7", "Gts:", {1200, 1680, 300, 210}, "txtGuts"},
        {"Label1_8", "Lck:", {2400, 1680, 300, 210}, "txtLuck"},
        {"Label1_9", "Vit:", {0, 2160, 240, 210}, "txtVitality"},
        {"Label1_10", "IQ:", {1200, 2160, 195, 210}, "txtIQ"},
    };
    for (const Caption& caption : captions) {
        SCOPED_TRACE(caption.name);
        auto* label = child<QLabel>(window, caption.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), caption.text);
        EXPECT_EQ(label->parentWidget()->objectName(), "picOptions");
        // Labels are all 210 twips high, which is 14 pixels.
        const QRect expected = fromTwips(caption.twips.x(), caption.twips.y(),
                                         caption.twips.width(), caption.twips.height());
        const QRect actual = label->geometry();
        // Only the position and height must match exactly; the width may grow to fit the caption,
        // as the next check allows.
        EXPECT_EQ(actual.topLeft(), expected.topLeft());
        EXPECT_EQ(actual.height(), expected.height());
        // The layout's width, unless the face in use draws the caption wider:
        // then just wide enough for it, and still clear of the box beside it.
        EXPECT_EQ(actual.width(), std::max(expected.width(), label->sizeHint().width()));
        // For example, Label1_0 spans pixels 0 to 28 (435 twips is 29 wide) and txtLevel starts at
        // 32.
        EXPECT_LE(actual.right(), child(window, caption.nextControl)->geometry().left());
    }

    auto* address = child<QLabel>(window, "Label2");
    ASSERT_NE(address, nullptr);
    EXPECT_FALSE(address->text().contains("://")) << "a bare host name";
    EXPECT_TRUE(address->text().endsWith("example.org"));
    // Label2 sits at (168, 144), is 14 pixels high, and is exactly as wide as its size hint says
    // the text needs.
    EXPECT_EQ(address->geometry(), QRect(168, 144, address->sizeHint().width(), 14));
    EXPECT_LE(address->geometry().right(), 256) << "inside the panel";
}

TEST_F(EditorLayoutTest, TabStripHasFourTabsAndThePanelInFrontDisabled) {
    auto* tabs = child<QTabWidget>(window, "tbsOptions");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 4);
    // The tabs read P.1 to P.4, numbered from one while the index runs from zero.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->tabText(i), QString("P.%1").arg(i + 1));
    EXPECT_EQ(tabs->currentIndex(), 0);

    QWidget* panel = child(window, "picOptions");
    // A parent's children list follows the stacking order, with later widgets drawn on top, so a
    // higher index means the panel covers the tab widget.
    const QObjectList& stack = panel->parentWidget()->children();
    EXPECT_GT(stack.indexOf(panel), stack.indexOf(tabs)) << "the panel lies in front";
    EXPECT_FALSE(panel->isEnabled());
    // The first tab is current and the state's member index is also 0, so the two agree at start.
    EXPECT_EQ(editor.state.CurrentMember, 0);
}

// What each box is called for a screen reader: AccessibilityTest.
TEST_F(EditorLayoutTest, BoxesAreEmptySingleLineAndNamedAfterTheirFields) {
    // fieldTable holds one row per box, and editor.box looks up the QLineEdit for a row.
    for (const FieldRow& row : fieldTable()) {
        QLineEdit* box = editor.box(row.box);
        SCOPED_TRACE(box->objectName().toStdString());
        // boxName is converted with its explicit size, so the conversion does not depend on a
        // terminating zero.
        EXPECT_EQ(box->objectName(), QString::fromLatin1(row.boxName.data(), row.boxName.size()));
        EXPECT_TRUE(box->text().isEmpty());
        // Alignment is tested with a bit mask because it may also carry vertical flags.
        EXPECT_TRUE(box->alignment() & Qt::AlignLeft);
        // QLineEdit's default maximum is 32767 characters, so a value this large shows the limit
        // was raised on purpose.
        EXPECT_GE(box->maxLength(), 1'000'000) << "no length limit of its own";
        // A disabled parent disables its children, and picOptions is disabled at start.
        EXPECT_FALSE(box->isEnabled()) << "its panel is disabled";
    }
}

TEST_F(EditorLayoutTest, MenuBarHasFileWithLoadSaveExitAndAboutBesideIt) {
    QMenuBar* bar = editor.window.menuBar();
    const QList<QAction*> top = bar->actions();
    // Exactly two top-level entries: File opens a menu and About runs directly.
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), "&File");
    ASSERT_NE(top[0]->menu(), nullptr);
    EXPECT_EQ(top[0]->menu()->objectName(), "mnuFile");
    EXPECT_EQ(top[1]->text(), "&About");
    EXPECT_EQ(top[1]->objectName(), "mnuFileAbout");
    EXPECT_EQ(top[1]->menu(), nullptr) << "a command, not a menu";
    EXPECT_TRUE(top[1]->isEnabled());

    const QList<QAction*> file = top[0]->menu()->actions();
    ASSERT_EQ(file.size(), 4);
    struct Item {
        const char* name;
        const char* text;
        QKeySequence shortcut;
        bool enabled;
    };
    // Save starts disabled while Load and Exit are enabled, and the separator has empty text and
    // no shortcut.
    const Item items[] = {
        {"mnuFileLoad", "&Load", QKeySequence(Qt::CTRL | Qt::Key_O), true},
        {"mnuFileSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), false},
        {"mnuFileSep2", "", QKeySequence(), true},
        {"mnuFileExit", "&Exit", QKeySequence(), true},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(items[i].name);
        EXPECT_EQ(file[i]->objectName(), items[i].name);
        EXPECT_EQ(file[i]->text(), items[i].text);
        EXPECT_EQ(file[i]->shortcut(), items[i].shortcut);
        EXPECT_EQ(file[i]->isEnabled(), items[i].enabled);
        // Only the third entry, index 2, may be a separator.
        EXPECT_EQ(file[i]->isSeparator(), i == 2);
    }
}

TEST_F(EditorLayoutTest, AtStartTheStripShowsItsFocusAsWhenTabBringsIt) {
    ASSERT_TRUE(editor.showActive());
    QTabBar* strip = child<QTabWidget>(window, "tbsOptions")->tabBar();
    ASSERT_TRUE(strip->hasFocus()) << "the strip has the focus at start";
    // This picture is taken at start, before any key is pressed, and serves as the reference for
    // both later comparisons.
    const QImage atStart = strip->grab().toImage();

    // While the panel is disabled, Tab brings the focus back to the strip.
    QTest::keyClick(strip, Qt::Key_Tab);
    ASSERT_TRUE(strip->hasFocus());
    // An identical picture after a real Tab press shows that the start already looks like
    // keyboard-focus navigation.
    EXPECT_TRUE(strip->grab().toImage() == atStart);

    // And the focus indicator is what differs from a strip without it.
    window.setAttribute(Qt::WA_KeyboardFocusChange, false);
    // The test relies on WA_KeyboardFocusChange deciding whether the focus indicator is drawn;
    // turning it off must change the picture, which proves the reference contained one.
    EXPECT_FALSE(strip->grab().toImage() == atStart) << "no focus indicator is drawn";
}

// Follows the Tab key from the tab strip and names each widget it reaches.
std::vector<std::string> tabChain(QWidget* start, int steps) {
    std::vector<std::string> names;
    // TabFocusReason gives the start widget focus the way an incoming Tab would.
    start->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < steps; ++i) {
        QWidget* focused = QApplication::focusWidget();
        // If nothing has focus the walk stops early, so the list can be shorter than steps.
        if (focused == nullptr) break;
        // The tab bar is a child of tbsOptions, so focus on the bar is reported under the tab
        // widget's name; every other widget reports its own name.
        QWidget* named = focused->parentWidget() != nullptr &&
                                 focused->parentWidget()->objectName() == "tbsOptions"
                             ? focused->parentWidget()
                             : focused;
        names.push_back(named->objectName().toStdString());
        // The name is recorded before the key press, so the first entry is always the start widget
        // and each press decides the next entry.
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return names;
}

TEST_F(EditorLayoutTest, TabKeyFollowsTheLayoutOrderOnceThePanelIsEnabled) {
    TempDir folder;
    ASSERT_TRUE(editor.showActive());
    auto* tabs = child<QTabWidget>(window, "tbsOptions");

    // While the panel is disabled only the tab strip takes the focus.
    EXPECT_EQ(tabChain(tabs->tabBar(), 3),
              (std::vector<std::string>{"tbsOptions", "tbsOptions", "tbsOptions"}));

    // Loading a file written from the sample party is what enables the panel, which puts the boxes
    // into the tab chain.
    editor.load(folder.write("a.zs1", stateFileBytes(sampleParty())));
    // Seventeen steps: the strip, the fifteen boxes in layout order, then the strip again when Tab
    // wraps around.
    const std::vector<std::string> expected = {
        "tbsOptions", "txtLevel", "txtExpP",     "txtHPL",     "txtHPR",     "txtsHPL",
        "txtPPL",     "txtPPR",   "txtsPPL",     "txtOffense", "txtDefense", "txtSpeed",
        "txtGuts",    "txtLuck",  "txtVitality", "txtIQ",      "tbsOptions",
    };
    EXPECT_EQ(tabChain(tabs->tabBar(), static_cast<int>(expected.size())), expected);
}

}  // namespace
}  // namespace brindlemoor::testing
