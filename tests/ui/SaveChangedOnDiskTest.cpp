// Save when another program (the emulator, saving into the same slot) wrote
// the file after the editor read it: a changed party block is replaced only
// when the user says so; anything else saves as it always did.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "party/BlockCodec.h"
#include "party/StateFileError.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/StateBytes.h"
#include "tests/support/ui/EditorHarness.h"
#include "tests/support/ui/ModalWatch.h"
#include "tests/support/ui/SampleState.h"

namespace brindlemoor::testing {
namespace {

// Kept as size_t so that offsets such as kBlockStart - 1 and kBlockStart + kBlockSize are plain
// index arithmetic into Bytes.
constexpr std::size_t kBlockStart = static_cast<std::size_t>(kBlockOffset);

// Another program's save: the same file with some bytes changed.
void rewrite(const std::string& fileName, const std::function<void(Bytes&)>& change) {
    // The whole file is read, changed in memory by the caller, then truncated and written back, so
    // its size stays the same unless the change resizes it.
    Bytes bytes = readAll(fileName);
    change(bytes);
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // If the rewrite did not reach the disk, the editor would find its own bytes and the case
    // would test nothing.
    ASSERT_TRUE(out.flush()) << "could not rewrite " << fileName;
}

// Every test starts from fileA loaded and the level box set to 77, so Party differs from the file;
// edited and shown keep that state to compare against after a save or a refusal.
class SaveChangedOnDiskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        editor.load(fileA);
        editor.box(Box::txtLevel)->setText("77");
        edited = editor.state.Party;
        shown = editor.boxTexts();
    }
    void save() { editor.action("mnuFileSave")->trigger(); }
    QString question() const { return overwriteQuestion(fileA); }

    TempDir folder;
    // Declared after folder, so the folder exists when this initializer writes into it; seed 3
    // picks the noise around the block.
    const std::string fileA = folder.write("a.zs1", stateFileBytes(sampleParty(), 3));
    EditorHarness editor;
    PartyTable edited;
    std::vector<QString> shown;
};

struct OtherSave {
    const char* label;
    std::function<void(Bytes&)> change;
    bool asks;
};

class OtherSaveTest : public SaveChangedOnDiskTest,
                      public ::testing::WithParamInterface<std::tuple<OtherSave, bool>> {};

TEST_P(OtherSaveTest, AsksOnlyWhenTheBlockChangedAndWritesOnlyOnOverwrite) {
    // Each case pairs one kind of foreign write with the answer the question box is scripted to
    // give.
    const auto& [other, overwrite] = GetParam();
    rewrite(fileA, other.change);
    // The file as the other program left it, the baseline for both outcomes.
    const Bytes theirs = readAll(fileA);
    if (overwrite) {
        editor.messages.answerOverwrite();
    } else {
        editor.messages.answerCancel();
    }
    editor.io.calls = 0;
    save();

    // With no question the save goes ahead; with a question it writes only on Overwrite, e.g.
    // Member3sLevel with Cancel gives asks true, overwrite false, so writes is false and the file
    // must equal theirs.
    const bool writes = !other.asks || overwrite;
    if (other.asks) {
        ASSERT_EQ(editor.messages.asked.size(), 1u);
        EXPECT_EQ(editor.messages.asked[0], question());
    } else {
        EXPECT_TRUE(editor.messages.asked.empty());
    }
    // The busy pointer must be down while the question is open, yet up for every file call, and
    // gone once the save ends.
    EXPECT_EQ(editor.messages.askedWhileBusy, 0) << "the busy pointer was up behind the question";
    EXPECT_EQ(editor.io.callsWithoutBusyPointer, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(editor.messages.shown.empty());

    // The edits stay in Party and on screen either way.
    EXPECT_EQ(editor.state.Party, edited);
    EXPECT_EQ(editor.boxTexts(), shown);
    EXPECT_TRUE(editor.action("mnuFileSave")->isEnabled());
    const Bytes after = readAll(fileA);
    if (writes) {
        // On a write only the block is replaced: same size, every byte outside it as the other
        // program left it, and the block equal to the encoding of the edited Party.
        ASSERT_EQ(after.size(), theirs.size());
        EXPECT_TRUE(sameOutsideBlock(theirs, after)) << "the other program's bytes are kept";
        EXPECT_EQ(blockOf(after), encodedBlock(edited));
    } else {
        EXPECT_EQ(after, theirs) << "Cancel writes nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OtherSaveTest,
    ::testing::Combine(
        ::testing::Values(OtherSave{"Untouched", [](Bytes&) {}, false},
                          OtherSave{"OutsideTheBlock",
                                    [](Bytes& b) {
                                        // Flips the file's first byte and the bytes just before
                                        // and just after the block, testing both edges; nothing
                                        // inside the block changes, so no question.
                                        b[0] ^= 0xFF;
                                        b[kBlockStart - 1] ^= 0xFF;
                                        // The first byte past the block; stateFileBytes leaves 512
                                        // bytes there, so it is in range.
                                        b[kBlockStart + kBlockSize] ^= 0xFF;
                                    },
                                    false},
                          OtherSave{"Member3sLevel",
                                    [](Bytes& b) { b[kBlockStart + 2 * kRecordSize] = 5; }, true},
                          OtherSave{"LastByteOfTheBlock",
                                    [](Bytes& b) { b[kBlockStart + kBlockSize - 1] ^= 0x01; },
                                    true}),
        ::testing::Bool()),
    [](const auto& info) {
        // Case names join the write and the answer, e.g. "Member3sLevelCancel".
        return std::string(std::get<0>(info.param).label) +
               (std::get<1>(info.param) ? "Overwrite" : "Cancel");
    });

TEST_F(SaveChangedOnDiskTest, AfterASaveTheWrittenBlockIsWhatTheNextSaveComparesWith) {
    // Member 2's first byte goes from 20 to 9, so the first save asks and is answered Overwrite.
    rewrite(fileA, [](Bytes& b) { b[kBlockStart + kRecordSize] = 9; });
    editor.messages.answerOverwrite();
    save();
    ASSERT_EQ(editor.messages.asked.size(), 1u);

    // Two more saves with no foreign change must not ask, because the block this window wrote is
    // now what it compares with.
    for (const char* level : {"78", "79"}) {
        editor.box(Box::txtLevel)->setText(QString::fromLatin1(level));
        save();
    }
    EXPECT_EQ(editor.messages.asked.size(), 1u) << "asked again after a save";
    // Member 1's level, the first byte of the block, holds the last edit.
    EXPECT_EQ(readAll(fileA)[kBlockStart], 79);

    // A change after that save asks once more.
    rewrite(fileA, [](Bytes& b) { b[kBlockStart + kRecordSize] = 8; });
    // No answer is scripted for this question, so the file must keep the other program's 8.
    save();
    EXPECT_EQ(editor.messages.asked.size(), 2u);
    EXPECT_EQ(readAll(fileA)[kBlockStart + kRecordSize], 8) << "unscripted: Cancel";
}

TEST_F(SaveChangedOnDiskTest, ALoadMakesTheFileAsReadTheOneToCompareWith) {
    rewrite(fileA, [](Bytes& b) { b[kBlockStart + kRecordSize] = 9; });
    // After this load the save must not ask, since the file as just read is the new baseline.
    editor.load(fileA);  // reading it again: the emulator's party is now the editor's
    save();
    EXPECT_TRUE(editor.messages.asked.empty());
}

TEST_F(SaveChangedOnDiskTest, ComparesWithTheBytesAsReadNotAsTheWindowNormalisedThem) {
    // Member 1 holds values outside the boxes' ranges and a second Speed copy
    // that differs: showing it at Load changes them in Party, not in the file.
    PartyTable party = sampleParty();
    // Member 1 now carries member 4's out-of-range values (ExpP 3,000,000, HPR 12000, sHPL -5),
    // and its Speed2 of 12 differs from its Speed of 40.
    std::swap(party(1), party(4));
    party(1).Speed2 = 12;
    const std::string odd = folder.write("odd.zs1", stateFileBytes(party, 4));
    const Bytes before = readAll(odd);
    editor.load(odd);
    // Confirms that showing the party changed Party, so a comparison made against Party instead of
    // the bytes read would ask here.
    ASSERT_NE(encodeBlock(editor.state.Party), encodeBlock(party)) << "nothing was normalised";
    editor.clickTab(1);  // member 2's second Speed copy, too

    save();

    EXPECT_TRUE(editor.messages.asked.empty());
    EXPECT_TRUE(editor.messages.shown.empty());
    const Bytes after = readAll(odd);
    // The save writes the normalised Party, but the bytes outside the block stay as they were
    // read.
    EXPECT_EQ(blockOf(after), encodedBlock(editor.state.Party));
    EXPECT_TRUE(sameOutsideBlock(before, after));
}

TEST_F(SaveChangedOnDiskTest, ASaveCutShortLeavesNoQuestionAboutItsOwnBytes) {
    // Two edits far apart in member 1, so the cut write leaves the block
    // neither as it was nor as the edits have it.
    editor.box(Box::txtPPL)->setText("432");
    edited = editor.state.Party;
    FaultyFileIo faulty;
    faulty.fault = FaultyFileIo::Fault::ShortWrite;
    editor.io.inner = &faulty;
    save();
    // Real file access is restored before the second save, so only the first save was cut short.
    editor.io.inner = &systemFileIo();
    ASSERT_EQ(editor.messages.shown.size(), 1u);
    const Bytes cut = blockOf(readAll(fileA));
    ASSERT_NE(cut, encodedBlock(edited)) << "the write was not cut short";
    ASSERT_NE(cut, encodedBlock(sampleParty())) << "nothing was written";

    // The partly written block is this window's own, so the save must not ask, and it completes
    // the edited block without a new message.
    save();

    EXPECT_TRUE(editor.messages.asked.empty());
    EXPECT_EQ(editor.messages.shown.size(), 1u);
    EXPECT_EQ(blockOf(readAll(fileA)), encodedBlock(edited));
}

TEST_F(SaveChangedOnDiskTest, AnOverwriteThatCouldNotOpenTheFileAsksAgainNextTime) {
    // The block is changed, so the save asks; Overwrite is scripted.
    rewrite(fileA, [](Bytes& b) { b[kBlockStart + kRecordSize] = 9; });
    const Bytes theirs = readAll(fileA);
    FaultyFileIo faulty;
    faulty.fault = FaultyFileIo::Fault::Open;
    faulty.error = EACCES;
    faulty.failFromCall = 2;  // the first open looks at the block, the second would write
    faulty.failTimes = 1;
    editor.io.inner = &faulty;
    editor.messages.answerOverwrite();
    save();
    editor.io.inner = &systemFileIo();
    ASSERT_EQ(editor.messages.asked.size(), 1u);
    ASSERT_EQ(editor.messages.shown.size(), 1u);
    // The failed open for writing left the other program's bytes untouched, with one question and
    // one error message.
    ASSERT_EQ(readAll(fileA), theirs);

    save();  // nothing of this window reached the file: the other party is still there

    // The file still holds the other program's block, so the next save asks again.
    EXPECT_EQ(editor.messages.asked.size(), 2u);
    EXPECT_EQ(readAll(fileA), theirs) << "unscripted: Cancel";
}

// A file that is gone or can't be read fails as it always did: today's one
// message, no question, and every edit kept.
struct Unreadable {
    const char* label;
    // make sets up the cause; step and error predict the failure message.
    std::function<void(const std::string&, FaultyFileIo&)> make;
    FileStep step;
    int error;
};

class UnreadableFileTest : public SaveChangedOnDiskTest,
                           public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableFileTest, FailsWithTheSaveMessageAndNoQuestion) {
    FaultyFileIo faulty;
    GetParam().make(fileA, faulty);
    editor.io.inner = &faulty;
    save();
    // Real file access is restored so no fault outlives the case.
    editor.io.inner = &systemFileIo();

    EXPECT_TRUE(editor.messages.asked.empty());
    ASSERT_EQ(editor.messages.shown.size(), 1u);
    // The message is built the same way as for any Save failure, e.g. Gone gives the Open step
    // with ENOENT's text.
    const std::string expected =
        failureMessage(FileCommand::Save, fileA, GetParam().step, std::strerror(GetParam().error));
    EXPECT_EQ(editor.messages.shown[0].toStdString(), expected);
    EXPECT_EQ(editor.state.Party, edited);
    EXPECT_EQ(editor.boxTexts(), shown);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Causes, UnreadableFileTest,
                         ::testing::Values(Unreadable{"Gone",
                                                      [](const std::string& f, FaultyFileIo&) {
                                                          // The comparison read fails at open with ENOENT.
                                                          std::filesystem::remove(f);
                                                      },
                                                      FileStep::Open, ENOENT},
                                           Unreadable{"NotAllowed",
                                                      [](const std::string&, FaultyFileIo& io) {
                                                          // The file stays, but every open through the faulty
                                                          // layer fails with EACCES.
                                                          io.fault = FaultyFileIo::Fault::Open;
                                                          io.error = EACCES;
                                                      },
                                                      FileStep::Open, EACCES}),
                         [](const auto& info) { return std::string(info.param.label); });

// The real question box over the real window: Escape keeps the file, and the
// focus goes back to the box it was in.
TEST(SaveQuestionBox, EscapeCancelsAndTheFocusReturnsToItsBox) {
    TempDir folder;
    const std::string name = folder.write("a.zs1", stateFileBytes(sampleParty(), 5));
    PartyState state;
    ScriptedDialog dialog;
    QtErrorMessages messages;
    // Built with QtErrorMessages, so the real question box appears over the real window.
    frmEditor window(state, dialog, messages);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    dialog.choose(name);
    window.mnuFileLoad_Click();
    QLineEdit* ppl = window.box(Box::txtPPL);
    ppl->setFocus();
    ppl->setText("1234");
    // Member 1's level goes from 10 to 3, so the save asks.
    rewrite(name, [](Bytes& b) { b[kBlockStart] = 3; });
    const Bytes theirs = readAll(name);

    QString text;
    bool busy = true;
    // Runs inside the box's modal loop, recording its text and whether an override cursor is set
    // while it is up, then pressing Escape.
    ModalWatch escape([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) return;
        text = box->text();
        busy = QGuiApplication::overrideCursor() != nullptr;
        if (QTest::qWaitForWindowActive(box)) QTest::keyClick(box, Qt::Key_Escape);
        // If Escape did not close the box, rejecting it lets the save return.
        if (box->isVisible()) box->reject();  // a box left open would hang the test
    });
    window.findChild<QAction*>(QStringLiteral("mnuFileSave"))->trigger();

    ASSERT_EQ(escape.handled(), 1);
    EXPECT_EQ(text, overwriteQuestion(name));
    EXPECT_FALSE(busy) << "the busy pointer was up behind the question";
    EXPECT_EQ(readAll(name), theirs);
    EXPECT_EQ(ppl->text(), "1234");
    // Cancel keeps the unsaved edit in Party as well as in the box.
    EXPECT_EQ(state.Party(1).PPL, 1234);
    // Focus comes back through the event loop after the box closes, so this polls instead of
    // checking once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == ppl; }))
        << "the focus did not come back";
}

}  // namespace
}  // namespace brindlemoor::testing
