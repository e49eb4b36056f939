// The editor's commands: Load, Save, Exit, the tab strip and typing into the
// boxes, with the file dialog and the message box replaced by fakes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "fields/DisplayText.h"
#include "party/BlockCodec.h"
#include "tests/support/StateBytes.h"
#include "tests/support/ui/EditorHarness.h"
#include "tests/support/ui/SampleState.h"

namespace brindlemoor::testing {
namespace {

// Members are initialised in the order they are declared: folder and sample come before fileA and
// fileB, which use both, so moving either file line above them would use an object that is not yet
// built.
class EditorCommandsTest : public ::testing::Test {
  protected:
    QWidget* panel() const {
        return editor.window.findChild<QWidget*>(QStringLiteral("picOptions"));
    }
    // What the boxes show for a member, in field-table order.
    static std::vector<QString> displayOf(const PartyMember& member) {
        std::vector<QString> texts;
        for (const FieldRow& row : fieldTable()) {
            texts.push_back(QString::fromStdString(DisplayText(row.read(member))));
        }
        return texts;
    }
    // True while an override cursor is set; the tests require that none is left once a command has
    // finished.
    static bool busyPointerUp() { return QGuiApplication::overrideCursor() != nullptr; }

    TempDir folder;
    EditorHarness editor;
    const PartyTable sample = sampleParty();
    const std::string fileA = folder.write("a.zs1", stateFileBytes(sample, 1));
    const std::string fileB = folder.write("b.zst", stateFileBytes(sample, 2));
};

// A successful load must leave no message, record the file name, enable the panel and Save, and
// show member 1. Every I/O call must happen while the busy pointer is up, and the pointer must be
// gone afterwards.
TEST_F(EditorCommandsTest, LoadEnablesThePanelAndSaveAndShowsTheFirstMember) {
    editor.load(fileA);
    EXPECT_TRUE(editor.messages.shown.empty());
    EXPECT_EQ(editor.window.openedState().FileName, fileA);
    EXPECT_TRUE(panel()->isEnabled());
    EXPECT_TRUE(editor.action("mnuFileSave")->isEnabled());
    EXPECT_EQ(editor.state.CurrentMember, 1);
    EXPECT_EQ(editor.boxTexts(), displayOf(sample(1)));
    EXPECT_EQ(editor.state.Party(1), sample(1));
    EXPECT_GT(editor.io.calls, 0);
    EXPECT_EQ(editor.io.callsWithoutBusyPointer, 0);
    EXPECT_FALSE(busyPointerUp());
}

// Choosing tab index 2 before any load leaves CurrentMember at 0; the load then shows member 3,
// which is index plus one.
TEST_F(EditorCommandsTest, TabChosenBeforeLoadIsTheMemberShownAfterIt) {
    editor.clickTab(2);
    EXPECT_EQ(editor.tabs()->currentIndex(), 2);
    EXPECT_EQ(editor.state.CurrentMember, 0);
    editor.load(fileA);
    EXPECT_EQ(editor.state.CurrentMember, 3);
    EXPECT_EQ(editor.boxTexts(), displayOf(sample(3)));
}

// Member 4's values are expected at their limits, 2147483, 9999 and 0, both in the boxes and in
// the state. The Level of 77 typed there must still be shown after leaving for member 1 and coming
// back.
TEST_F(EditorCommandsTest, ShowingAMemberLimitsItsValuesAndKeepsThemAcrossTabs) {
    editor.load(fileA);
    editor.clickTab(3);
    EXPECT_EQ(editor.box(Box::txtExpP)->text(), "2147483");
    EXPECT_EQ(editor.box(Box::txtHPR)->text(), "9999");
    EXPECT_EQ(editor.box(Box::txtsHPL)->text(), "0");
    EXPECT_EQ(editor.state.Party(4).ExpP, 2147483);
    EXPECT_EQ(editor.state.Party(4).HPR, 9999);
    EXPECT_EQ(editor.state.Party(4).sHPL, 0);

    editor.box(Box::txtLevel)->setText("77");
    editor.clickTab(0);
    EXPECT_EQ(editor.state.CurrentMember, 1);
    editor.clickTab(3);
    EXPECT_EQ(editor.box(Box::txtLevel)->text(), "77");
    EXPECT_EQ(editor.box(Box::txtHPR)->text(), "9999");
}

// Member 1 and member 2 both show a Speed of 40, so Qt sends no change signal when the tab
// switches; even so, member 2's second copy must go from 35 to 40, because the test expects
// showing a member to set both copies.
TEST_F(EditorCommandsTest, ShowingAMemberSetsEachSecondCopyEvenWhenTheTextStaysTheSame) {
    editor.load(fileA);
    ASSERT_EQ(editor.box(Box::txtSpeed)->text(), "40");
    ASSERT_EQ(editor.state.Party(2).Speed2, 35);
    editor.clickTab(1);  // member 2 shows the same "40": no change signal from Qt
    EXPECT_EQ(editor.box(Box::txtSpeed)->text(), "40");
    EXPECT_EQ(editor.state.Party(2).Speed, 40);
    EXPECT_EQ(editor.state.Party(2).Speed2, 40);
}

// Keys typed into a box of member 1, one at a time, after the box was emptied
// or with its whole text selected.
struct Typing {
    // Used for the test's name.
    const char* label;
    Box box;
    // When true, the box is cleared first and the field must read 0 before any key; when false,
    // the whole text is selected instead, so the first key replaces it.
    bool emptiedFirst;  // an empty box reads 0 before the first key
    const char* keys;
    // One expected field value per key; the test asserts that the counts match before it types.
    std::vector<std::int64_t> afterEachKey;  // the field, key by key
    const char* text;                        // the box at the end
    // When set, a second one-byte copy that must equal the field after the last key.
    std::uint8_t PartyMember::*secondCopy = nullptr;
    friend void PrintTo(const Typing& typing, std::ostream* out) { *out << typing.label; }
};

class TypingTest : public EditorCommandsTest, public ::testing::WithParamInterface<Typing> {};

// Types one key per keyClicks call so the field can be read after every key. For "IQ", with the
// text selected, the values go 2, then 25, then 256 held at 255, and the box ends as "255".
TEST_P(TypingTest, TypingIsLimitedKeystrokeByKeystroke) {
    const Typing& typing = GetParam();
    ASSERT_EQ(std::string(typing.keys).size(), typing.afterEachKey.size());
    editor.load(fileA);
    QLineEdit* edit = editor.box(typing.box);
    const FieldRow& row = fieldRow(typing.box);
    if (typing.emptiedFirst) {
        edit->clear();
        EXPECT_EQ(row.read(editor.state.Party(1)), 0);
    } else {
        edit->selectAll();
    }
    for (std::size_t i = 0; i < typing.afterEachKey.size(); ++i) {
        QTest::keyClicks(edit, QString(QLatin1Char(typing.keys[i])));
        EXPECT_EQ(row.read(editor.state.Party(1)), typing.afterEachKey[i])
            << "after \"" << std::string(typing.keys, i + 1) << '"';
    }
    EXPECT_EQ(edit->text(), typing.text);
    if (typing.secondCopy != nullptr) {
        EXPECT_EQ(editor.state.Party(1).*typing.secondCopy, row.read(editor.state.Party(1)));
    }
}

// The minus sign in "-5" leaves the field at 0, and so does the 5 after it, so the box ends as
// "0".
INSTANTIATE_TEST_SUITE_P(
    Boxes, TypingTest,
    ::testing::Values(
        // 3, then 30, then "300" is held at 255.
        Typing{"LevelThreeZeroZero", Box::txtLevel, true, "300", {3, 30, 255}, "255"},
        Typing{"IQ", Box::txtIQ, false, "256", {2, 25, 255}, "255", &PartyMember::IQ2},
        Typing{"HPRBelowZero", Box::txtHPR, false, "-5", {0, 0}, "0"}),
    [](const auto& info) { return std::string(info.param.label); });

// dialog.shown stays at 1 from the load, so Save opened no dialog; io.calls is reset first so that
// only Save's calls are counted. The file must keep its size and start with the bytes savedFile
// builds from the original file and the expected party, in which member 1 has Level 99.
TEST_F(EditorCommandsTest, SaveWritesTheBlockToTheLoadedFileWithoutADialog) {
    const Bytes before = readAll(fileA);
    editor.load(fileA);
    editor.box(Box::txtLevel)->setText("99");
    const std::vector<QString> shown = editor.boxTexts();
    editor.io.calls = 0;

    editor.action("mnuFileSave")->trigger();

    EXPECT_EQ(editor.dialog.shown, 1) << "no dialog for Save";
    EXPECT_TRUE(editor.messages.shown.empty());
    EXPECT_EQ(editor.boxTexts(), shown);
    EXPECT_GT(editor.io.calls, 0);
    EXPECT_EQ(editor.io.callsWithoutBusyPointer, 0);
    EXPECT_FALSE(busyPointerUp());

    const Bytes after = readAll(fileA);
    ASSERT_EQ(after.size(), before.size());
    PartyTable expected = sample;
    expected(1).Level = 99;
    EXPECT_TRUE(isStartOf(after, savedFile(before, expected)));
    EXPECT_EQ(editor.state.Party, expected);
}

// Runs once with a cancelled dialog and once with a failed one, each in a fresh harness. The
// second dialog must start at the loaded file and change nothing, and the next Save must still
// write 42 at kBlockOffset in that first file.
TEST_F(EditorCommandsTest, SecondLoadThatEndsInItsDialogKeepsTheFileAndTheEdits) {
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "dialog failed");
        EditorHarness fresh;
        fresh.load(fileA);
        fresh.box(Box::txtLevel)->setText("42");
        const PartyTable edited = fresh.state.Party;
        if (cancel) {
            fresh.dialog.cancel();
        } else {
            fresh.dialog.fail();
        }
        fresh.window.mnuFileLoad_Click();

        EXPECT_EQ(fresh.dialog.shown, 2);
        EXPECT_EQ(fresh.dialog.startedFrom.back(), fileA) << "the dialog starts at the file";
        EXPECT_EQ(fresh.window.openedState().FileName, fileA);
        EXPECT_EQ(fresh.state.Party, edited);
        EXPECT_EQ(fresh.box(Box::txtLevel)->text(), "42");
        EXPECT_TRUE(fresh.messages.shown.empty());

        fresh.window.mnuFileSave_Click();
        EXPECT_EQ(fresh.state.Party(1).Level, 42);
        EXPECT_EQ(readAll(fileA)[static_cast<std::size_t>(kBlockOffset)], 42)
            << "Save still targets the first file";
    }
}

// A cancelled first load must leave the panel and Save disabled, no file name recorded, no member
// shown and no I/O done.
TEST_F(EditorCommandsTest, CancelledFirstLoadChangesNothing) {
    editor.dialog.cancel();
    editor.window.mnuFileLoad_Click();
    EXPECT_FALSE(panel()->isEnabled());
    EXPECT_FALSE(editor.action("mnuFileSave")->isEnabled());
    EXPECT_TRUE(editor.window.openedState().FileName.empty());
    EXPECT_EQ(editor.state.CurrentMember, 0);
    EXPECT_EQ(editor.io.calls, 0);
    EXPECT_TRUE(editor.messages.shown.empty());
}

// The second load must replace the edit of 5 with fileB's 10 and make fileB the target of Save, so
// fileA still holds 10 at kBlockOffset.
TEST_F(EditorCommandsTest, SecondLoadReplacesThePartyAndBecomesSavesTarget) {
    editor.load(fileA);
    editor.box(Box::txtLevel)->setText("5");
    editor.load(fileB);
    EXPECT_EQ(editor.window.openedState().FileName, fileB);
    EXPECT_EQ(editor.box(Box::txtLevel)->text(), "10");
    editor.window.mnuFileSave_Click();
    EXPECT_EQ(readAll(fileA)[static_cast<std::size_t>(kBlockOffset)], 10) << "first file untouched";
}

// A failed Load or Save, in the window: WindowFaultTest.

TEST_F(EditorCommandsTest, BeforeAnyLoadSaveShortcutAndTabClicksChangeNothing) {
    // Ctrl+S and tab clicks before any load may move the tab strip and nothing else: no dialog, no
    // I/O, no message, an empty party, empty boxes and a disabled Level box.
    ASSERT_TRUE(editor.showActive());
    QTest::keyClick(&editor.window, Qt::Key_S, Qt::ControlModifier);
    for (int index : {1, 2, 3, 0}) {
        editor.clickTab(index);
        EXPECT_EQ(editor.tabs()->currentIndex(), index);
    }
    EXPECT_EQ(editor.dialog.shown, 0);
    EXPECT_EQ(editor.io.calls, 0);
    EXPECT_TRUE(editor.messages.shown.empty());
    EXPECT_EQ(editor.state.CurrentMember, 0);
    EXPECT_EQ(editor.state.Party, PartyTable{});
    for (const QString& text : editor.boxTexts()) EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(editor.box(Box::txtLevel)->isEnabled());

    // The same keys work once they may: Ctrl+O loads, then Ctrl+S saves.
    editor.dialog.choose(fileA);
    // Ctrl+O with the fake dialog set to choose fileA loads member 1; Ctrl+S then writes the typed
    // 66 to that file.
    QTest::keyClick(&editor.window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(editor.dialog.shown, 1);
    EXPECT_EQ(editor.state.CurrentMember, 1);
    editor.box(Box::txtLevel)->setText("66");
    QTest::keyClick(&editor.window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readAll(fileA)[static_cast<std::size_t>(kBlockOffset)], 66);
}

// With the tab bar focused, each Right arrow must show the next member; the first box is Level,
// which reads 20 for member 2 and 30 for member 3.
TEST_F(EditorCommandsTest, TabKeysOfTheStripShowTheirMember) {
    ASSERT_TRUE(editor.showActive());
    editor.load(fileA);
    QTabBar* bar = editor.tabs()->tabBar();
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(editor.state.CurrentMember, 2);
    EXPECT_EQ(editor.boxTexts()[0], "20");
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(editor.state.CurrentMember, 3);
    EXPECT_EQ(editor.boxTexts()[0], "30");
}

// Alt+F must open the File menu; qWaitFor polls until it is visible, then L in the menu must run
// Load through the fake dialog.
TEST_F(EditorCommandsTest, AccessKeysOpenTheFileMenuAndRunLoad) {
    ASSERT_TRUE(editor.showActive());
    QMenu* file = editor.window.findChild<QMenu*>(QStringLiteral("mnuFile"));
    editor.dialog.choose(fileA);
    QTest::keyClick(&editor.window, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }));
    QTest::keyClick(file, Qt::Key_L);
    EXPECT_TRUE(QTest::qWaitFor([this] { return editor.dialog.shown == 1; }));
    EXPECT_EQ(editor.state.CurrentMember, 1);
}

// Each pass runs the application's event loop. The zero-delay timer triggers Exit, or closes the
// window, once the loop is running, and exec must return 0 with the window hidden, no message
// shown and the file unchanged despite the Level of 200 that was typed.
TEST_F(EditorCommandsTest, ExitAndTheCloseControlEndTheProgramWithoutAskingOrSaving) {
    const Bytes before = readAll(fileA);
    for (bool useExit : {true, false}) {
        SCOPED_TRACE(useExit ? "File > Exit" : "close control");
        EditorHarness fresh;
        fresh.window.show();
        fresh.load(fileA);
        fresh.box(Box::txtLevel)->setText("200");
        QTimer::singleShot(0, &fresh.window, [&fresh, useExit] {
            if (useExit) {
                fresh.window.findChild<QAction*>(QStringLiteral("mnuFileExit"))->trigger();
            } else {
                fresh.window.close();
            }
        });
        // Only a hang would trip this; the program is expected to end at once.
        // The guard ends with the loop's turn, so it never fires into a later one.
        bool hung = false;
        QTimer hangGuard;
        hangGuard.setSingleShot(true);
        QObject::connect(&hangGuard, &QTimer::timeout, [&hung] {
            hung = true;
            QCoreApplication::exit(1);
        });
        // The guard makes exec return 1 after sixty seconds if the program has not ended by then.
        hangGuard.start(60'000);
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_FALSE(hung);
        EXPECT_FALSE(fresh.window.isVisible());
        EXPECT_TRUE(fresh.messages.shown.empty());
        EXPECT_EQ(readAll(fileA), before);
    }
}

}  // namespace
}  // namespace brindlemoor::testing
