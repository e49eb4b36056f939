// Other emulators' states in the window, whichever way they come in: the
// Load dialog, a drop, or the command line. A state that is read shows the
// cartridge's party and, after a typed edit and a Save, the file holds the
// edit in the same container; a state that is refused shows the same one
// sentence each way, and nothing is loaded or written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <functional>

#include "party/StateFile.h"
#include "party/StateFileError.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/StandaloneStateFixtures.h"
#include "tests/support/StateBytes.h"
#include "tests/support/ui/EditorHarness.h"
#include "tests/support/ui/ModalWatch.h"
#include "ui/forms/StateChoiceDialog.h"
#include "ui/platform/CommandLine.h"
#include "ui/platform/EditorProgram.h"

namespace brindlemoor::testing {
namespace {

// The three routes a state takes into the window; each test loops over all of them through kWays,
// so one expectation has to hold for the Load dialog, a drop and the command line alike.
enum class Way { Dialog, Drop, Argument };

const Way kWays[] = {Way::Dialog, Way::Drop, Way::Argument};

// Gives SCOPED_TRACE a readable route name; the trailing "?" is reached only for a value outside
// the three enumerators.
const char* wayName(Way way) {
    switch (way) {
        case Way::Dialog:
            return "Dialog";
        case Way::Drop:
            return "Drop";
        case Way::Argument:
            return "Argument";
    }
    return "?";
}

// The window with whatever opened the file, and the messages it showed.
// `choose` answers the question which state of an archive to open.
class Opened {
  public:
    // The watch is set up before anything opens, so any message box or state-choice dialog raised
    // while opening is answered instead of blocking the test. A message box is accepted and its
    // text kept. A choice dialog is counted and handed to `choose`, or rejected when `choose` is
    // empty. The watch is a local, so it only covers what happens while this constructor runs.
    Opened(Way way, const std::string& fileName,
           const std::function<void(StateChoiceDialog*)>& choose = {}) {
        ModalWatch watch([this, choose](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                messages_ << box->text();
                box->accept();
            } else if (auto* dialog = qobject_cast<StateChoiceDialog*>(modal)) {
                ++choices_;
                if (choose) {
                    choose(dialog);
                } else {
                    dialog->reject();
                }
            }
        });
        // The command line is parsed as main does, with "/" as the starting folder, and the window
        // is the program's own rather than the harness's. editor_ is never shown on this route, so
        // only the real message boxes recorded in messages_ can report a failure.
        if (way == Way::Argument) {
            const CommandLine line = parseCommandLine(
                QStringList{QStringLiteral("brindlemoor-editor"), QString::fromStdString(fileName)},
                "/");
            program_.show(line.fileName);
            // The open is queued behind show, so the wait lets the event loop run it, along with
            // any message box it raises.
            QTest::qWait(100);
            window_ = &program_.window();
            return;
        }
        editor_.window.show();
        window_ = &editor_.window;
        if (way == Way::Dialog) {
            editor_.load(fileName);
        } else {
            // A drag offering only a copy of one local file, sent as a drag-enter and then a drop;
            // processEvents runs the load the drop queued.
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(fileName))});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(window_, &enter);
            QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                               Qt::NoModifier);
            QApplication::sendEvent(window_, &dropped);
            QApplication::processEvents();
        }
    }

    // window_ is set on every route before the constructor returns, so this never dereferences the
    // null initial value.
    frmEditor& window() { return *window_; }
    // What the real message box showed (a start with a file), or the harness's.
    QStringList messages() const {
        QStringList all = messages_;
        for (const QString& text : editor_.messages.shown) all << text;
        return all;
    }
    // An enabled Save is the sign that a state was opened; every test reads success this way
    // rather than from the file name.
    bool loaded() {
        return window_->findChild<QAction*>(QStringLiteral("mnuFileSave"))->isEnabled();
    }
    // How many times the window asked which state to open.
    int choices() const { return choices_; }

  private:
    // Both the harness and the program are members, although each route uses only one of them;
    // messages() merges the two message lists, so it does not matter which one reported.
    EditorHarness editor_;
    EditorProgram program_;
    frmEditor* window_ = nullptr;
    QStringList messages_;
    int choices_ = 0;
};

// Looks for the two gzip magic bytes; the file must be longer than two bytes to count as gzip.
bool isGzip(const Bytes& file) {
    return file.size() > 2 && file[0] == 0x1F && file[1] == 0x8B;
}

// For each fixture and each route: the state loads with no message, the level box shows member 1
// of the cartridge marker, and a typed 77 followed by Save keeps the container. The gzip fixture
// stays gzip, the plain one stays plain, and the innermost payload changes by at least one and at
// most kBlockSize bytes.
TEST(OtherEmulatorsWindowTest, AStateIsEditedTheSameWayWhicheverWayItCameIn) {
    const struct {
        const char* file;
        bool gzip;
    } kStates[] = {{"snes9x-1.63.000", true},
                   {"retroarch-1.14-bsnes-mercury-balanced.state", false}};
    const PartyTable marker = decodeBlock(cartridgeMarker(1));
    for (const auto& state : kStates) {
        for (Way way : kWays) {
            SCOPED_TRACE(std::string(state.file) + " by " + wayName(way));
            TempDir folder;
            const std::string name = folder.write(state.file, readStateFixture(state.file));
            Opened opened(way, name);
            ASSERT_TRUE(opened.messages().isEmpty()) << opened.messages().join("").toStdString();
            ASSERT_TRUE(opened.loaded());
            QLineEdit* level = opened.window().box(Box::txtLevel);
            EXPECT_EQ(level->text(), QString::number(marker(1).Level));

            // Selecting and then typing replaces the text through the box's own key handling, as a
            // user's edit would, instead of through setText.
            level->selectAll();
            QTest::keyClicks(level, "77");
            opened.window().mnuFileSave_Click();  // what Ctrl+S runs
            EXPECT_TRUE(opened.messages().isEmpty());
            const Bytes after = readAll(name);
            EXPECT_EQ(isGzip(after), state.gzip);
            // Both the saved file and the fixture are unwrapped to their innermost payload, so the
            // byte count below measures the edit and not any difference in how the container was
            // rewritten.
            const Bytes inner = innermost(after);
            const Bytes before = innermost(readStateFixture(state.file));
            ASSERT_EQ(inner.size(), before.size());
            std::size_t differing = 0;
            for (std::size_t i = 0; i < inner.size(); ++i) differing += inner[i] != before[i];
            EXPECT_GE(differing, 1u) << "the edit was not saved";
            EXPECT_LE(differing, kBlockSize) << "bytes outside the block changed";
        }
    }
}

// Random bytes inside gzip are refused by every route with one message that names the file and
// says it is gzip-compressed. Nothing loads, and the file's bytes are compared whole to show it
// was not written.
TEST(OtherEmulatorsWindowTest, ARefusedStateSaysTheSameEachWayAndIsNotTouched) {
    const Bytes random = gzipIndependently(randomBytes(50'000, 9));
    for (Way way : kWays) {
        SCOPED_TRACE(wayName(way));
        TempDir folder;
        const std::string name = folder.write("slot.000", random);
        Opened opened(way, name);
        ASSERT_EQ(opened.messages().size(), 1);
        EXPECT_TRUE(opened.messages()[0].startsWith(
            QString::fromStdString("Could not load \"" + name + "\": it is gzip-compressed")))
            << opened.messages()[0].toStdString();
        EXPECT_FALSE(opened.loaded());
        EXPECT_EQ(readAll(name), random);
    }
}

// The question which state of an archive to open: its list, as the user
// sees it and a screen reader names it, then keys.
QListWidget* statesOf(StateChoiceDialog* dialog) {
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstStates"));
    EXPECT_NE(list, nullptr);
    return list;
}

QStringList itemsOf(QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

// The dialog starts on row 0. Down takes it to 1, Up back to 0 and Down again to 1, so Return
// opens "Quick/Slot 2", the second entry. The focus wait allows up to 500 steps of 10 ms before
// checking that the list holds the focus.
TEST(OtherEmulatorsWindowTest, AnArchiveAsksWhichStateAndSavesTheChosenOne) {
    const Bytes original = readStateFixture("bsnes-115-slots-1-2.bsz");
    for (Way way : kWays) {
        SCOPED_TRACE(wayName(way));
        TempDir folder;
        const std::string name = folder.write("game.bsz", original);
        QStringList shown;
        int selectedAtFirst = -1;
        Opened opened(way, name, [&](StateChoiceDialog* dialog) {
            QListWidget* list = statesOf(dialog);
            shown = itemsOf(list);
            selectedAtFirst = list->currentRow();
            EXPECT_EQ(list->accessibleName(), QStringLiteral("States"));
            // The dialog takes the focus once it is active, which a loaded
            // machine may take a while to tell.
            for (int i = 0; i < 500 && QApplication::focusWidget() != list; ++i) QTest::qWait(10);
            EXPECT_EQ(QApplication::focusWidget(), list);
            // Down, Up and Down again: the second; Enter opens it.
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Up);
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        });
        ASSERT_TRUE(opened.messages().isEmpty()) << opened.messages().join("").toStdString();
        EXPECT_EQ(opened.choices(), 1);
        EXPECT_EQ(shown, (QStringList{"Quick/Slot 1", "Quick/Slot 2"}));
        EXPECT_EQ(selectedAtFirst, 0);
        ASSERT_TRUE(opened.loaded());
        EXPECT_EQ(opened.window().openedState().entry, "Quick/Slot 2");

        QLineEdit* level = opened.window().box(Box::txtLevel);
        level->selectAll();
        QTest::keyClicks(level, "77");
        opened.window().mnuFileSave_Click();
        EXPECT_TRUE(opened.messages().isEmpty());

        // The second state holds the edit; the first, and every header, are
        // as they were.
        std::vector<ZipMember> after = zipMembersOf(readAll(name));
        const std::vector<ZipMember> before = zipMembersOf(original);
        // The archive must still hold exactly two members, with the first one's data untouched.
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after[0].data, before[0].data);
        const Bytes edited = serializerOf(after[1].data);
        const Bytes was = serializerOf(before[1].data);
        ASSERT_EQ(edited.size(), was.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < edited.size(); ++i) differing += edited[i] != was[i];
        EXPECT_GE(differing, 1u) << "the edit was not saved";
        EXPECT_LE(differing, kBlockSize) << "bytes outside the block changed";
        // With the second member's data put back, rebuilding the stored zip must give the original
        // bytes exactly, which shows that every header and the member order were left as they
        // were.
        after[1].data = before[1].data;
        EXPECT_EQ(storedZipOf(after), original);
    }
}

// With a first state loaded and edited to 55, the archive's question is dismissed by Escape and
// then by Cancel. Each time the opened file name, the empty entry and every box stay as they were.
// The next Save still writes 55 into the first file and leaves the archive's bytes alone, which
// the independent LoadState read confirms.
TEST(OtherEmulatorsWindowTest, CancellingTheQuestionLeavesEverythingAsItWas) {
    TempDir folder;
    const std::string first = folder.write("first.000", readStateFixture("snes9x-1.63.000"));
    const Bytes original = readStateFixture("bsnes-115-slots-1-2.bsz");
    const std::string archive = folder.write("game.bsz", original);
    for (const char* how : {"Escape", "Cancel"}) {
        SCOPED_TRACE(how);
        EditorHarness editor;
        editor.window.show();
        editor.load(first);
        ASSERT_TRUE(editor.action("mnuFileSave")->isEnabled());
        QLineEdit* level = editor.box(Box::txtLevel);
        level->selectAll();
        QTest::keyClicks(level, "55");
        const std::vector<QString> boxes = editor.boxTexts();

        int asked = 0;
        ModalWatch watch([&](QWidget* modal) {
            auto* dialog = qobject_cast<StateChoiceDialog*>(modal);
            if (dialog == nullptr) return;
            ++asked;
            if (std::string(how) == "Escape") {
                QTest::keyClick(statesOf(dialog), Qt::Key_Escape);
            } else {
                dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            }
        });
        editor.load(archive);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(editor.messages.shown.empty());
        EXPECT_EQ(editor.window.openedState().FileName, first);
        EXPECT_TRUE(editor.window.openedState().entry.empty());
        EXPECT_EQ(editor.boxTexts(), boxes);
        editor.window.mnuFileSave_Click();  // still the first file, with the edit
        EXPECT_EQ(readAll(archive), original);
        PartyTable saved;
        NoBusyPointer pointer;
        Process::LoadState(saved, first, pointer);
        EXPECT_EQ(saved(1).Level, 55);
    }
}

// The archive holds one member, "Quick/Slot 4.bst", so no route shows the question (choices()
// stays 0). The read-back passes the entry as "Quick/Slot 4", the name without the .bst suffix, to
// find the saved level of 66.
TEST(OtherEmulatorsWindowTest, AnArchiveOfOneStateOpensWithoutAsking) {
    const Bytes original =
        storedZipOf({{"Quick/Slot 4.bst", readStateFixture("bsnes-115-slot-1.bst")}});
    for (Way way : kWays) {
        SCOPED_TRACE(wayName(way));
        TempDir folder;
        const std::string name = folder.write("game.bsz", original);
        Opened opened(way, name);
        EXPECT_EQ(opened.choices(), 0);
        ASSERT_TRUE(opened.messages().isEmpty()) << opened.messages().join("").toStdString();
        ASSERT_TRUE(opened.loaded());
        QLineEdit* level = opened.window().box(Box::txtLevel);
        level->selectAll();
        QTest::keyClicks(level, "66");
        opened.window().mnuFileSave_Click();
        EXPECT_TRUE(opened.messages().isEmpty());
        PartyTable saved;
        NoBusyPointer pointer;
        Process::LoadState(saved, name, pointer, systemFileIo(), "Quick/Slot 4");
        EXPECT_EQ(saved(1).Level, 66);
    }
}

}  // namespace
}  // namespace brindlemoor::testing
