// Load and Save through the window while one step of the file access fails:
// one message naming the file, the step and the reason; the edits stay in
// Party and on screen; the busy pointer comes back; and the program goes on,
// so the next Save writes the edits.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <cstring>
#include <ostream>
#include <tuple>

#include "tests/support/Command.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/StateBytes.h"
#include "tests/ui/support/EditorHarness.h"
#include "tests/ui/support/ModalWatch.h"
#include "tests/ui/support/SampleState.h"

namespace brindlemoor::testing {
namespace {

using Fault = FaultyFileIo::Fault;

struct StepFailure {
    const char* label;
    Command command;
    Fault fault;
    int failFromCall;
    const char* words;  // how the message begins; %s stands for the file
};

void PrintTo(const StepFailure& f, std::ostream* out) {
    *out << f.label;
}

const StepFailure kStepFailures[] = {
    {"LoadOpen", Command::Load, Fault::Open, 1, "Could not load \"%s\": it could not be opened ("},
    {"LoadStat", Command::Load, Fault::CheckRegular, 1,
     "Could not load \"%s\": it could not be opened ("},
    {"LoadRead", Command::Load, Fault::Read, 1, "Could not load \"%s\": it could not be read ("},
    {"LoadShortRead", Command::Load, Fault::ShortRead, 1,
     "Could not load \"%s\": it could not be read ("},
    {"SaveOpen", Command::Save, Fault::Open, 1,
     "Could not save \"%s\": it could not be opened for writing ("},
    {"SaveStat", Command::Save, Fault::CheckRegular, 1,
     "Could not save \"%s\": it could not be opened for writing ("},
    {"SaveWrite", Command::Save, Fault::Write, 1,
     "Could not save \"%s\": the block could not be written ("},
    {"SaveShortWrite", Command::Save, Fault::ShortWrite, 1,
     "Could not save \"%s\": the block could not be written ("},
    {"SaveFlush", Command::Save, Fault::Flush, 1,
     "Could not save \"%s\": the block could not be flushed to the disk ("},
    {"SaveClose", Command::Save, Fault::Close, 1,
     "Could not save \"%s\": it could not be closed after writing ("},
    {"SaveReadBackOpen", Command::Save, Fault::Open, 2,
     "Could not save \"%s\": the block was written but could not be read back ("},
    {"SaveReadBackRead", Command::Save, Fault::Read, 1,
     "Could not save \"%s\": the block was written but could not be read back ("},
};

class WindowFaultTest : public ::testing::TestWithParam<std::tuple<StepFailure, int>> {
  protected:
    void SetUp() override {
        editor.window.show();
        editor.load(fileA);
        editor.clickTab(2);
        ASSERT_EQ(editor.state.CurrentMember, 3);
        editor.box(Box::txtLevel)->selectAll();
        QTest::keyClicks(editor.box(Box::txtLevel), "123");
        editor.box(Box::txtPPL)->setText("4321");
        editor.box(Box::txtSpeed)->setText("300");  // limited to 255, both copies
        edited = editor.state.Party;
        shown = editor.boxTexts();
    }

    TempDir folder;
    const Bytes originalA = stateFileBytes(sampleParty(), 11);
    const Bytes originalB = stateFileBytes(sampleParty(), 12);
    const std::string fileA = folder.write("a.zs1", originalA);
    const std::string fileB = folder.write("b.zs1", originalB);
    EditorHarness editor;
    PartyTable edited;
    std::vector<QString> shown;
};

TEST_P(WindowFaultTest, OneMessageTheEditsStayAndTheNextSaveWritesThem) {
    const auto& [failure, error] = GetParam();
    FaultyFileIo faulty;
    faulty.fault = failure.fault;
    faulty.error = error;
    faulty.failFromCall = failure.failFromCall;
    editor.io.inner = &faulty;

    const std::string& name = failure.command == Command::Load ? fileB : fileA;
    if (failure.command == Command::Load) {
        editor.load(fileB);
    } else {
        editor.action("mnuFileSave")->trigger();
    }
    editor.io.inner = &systemFileIo();

    ASSERT_EQ(editor.messages.shown.size(), 1u) << "one message, not none and not two";
    const std::string message = editor.messages.shown[0].toStdString();
    std::string begins = failure.words;
    begins.replace(begins.find("%s"), 2, name);
    EXPECT_TRUE(message.starts_with(begins)) << message;
    EXPECT_TRUE(message.ends_with(std::string(std::strerror(error)) + ").")) << message;

    EXPECT_EQ(editor.state.Party, edited);
    EXPECT_EQ(editor.state.CurrentMember, 3);
    EXPECT_EQ(editor.boxTexts(), shown);
    EXPECT_EQ(editor.dialog.FileName, fileA);
    EXPECT_TRUE(editor.action("mnuFileSave")->isEnabled());
    EXPECT_TRUE(editor.window.isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy pointer stayed";
    EXPECT_EQ(faulty.openCount(), faulty.closeCount()) << "a descriptor was left open";
    EXPECT_EQ(readAll(fileB), originalB);
    const Bytes failed = readAll(fileA);
    EXPECT_EQ(failed.size(), originalA.size());
    EXPECT_TRUE(sameOutsideBlock(originalA, failed));

    // The program goes on: the next Save, with the disk back, writes the edits.
    editor.action("mnuFileSave")->trigger();
    EXPECT_EQ(editor.messages.shown.size(), 1u);
    const Bytes after = readAll(fileA);
    EXPECT_EQ(after.size(), originalA.size());
    EXPECT_TRUE(sameOutsideBlock(originalA, after));
    EXPECT_EQ(blockOf(after), encodedBlock(edited));
    EXPECT_EQ(editor.state.Party, edited);
    EXPECT_EQ(editor.state.Party(3).Speed2, 255);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, WindowFaultTest,
                         ::testing::Combine(::testing::ValuesIn(kStepFailures),
                                            ::testing::Values(ENOSPC, EACCES, EIO)),
                         [](const auto& info) {
                             const int error = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).label) +
                                    (error == ENOSPC   ? "NoSpace"
                                     : error == EACCES ? "PermissionDenied"
                                                       : "IoError");
                         });

// An interrupted call at any step is retried: no message, and the command
// does what it always does.
TEST_F(WindowFaultTest, InterruptedStepsAreRetriedWithoutAMessage) {
    // Saves first, so that each Load after them reads the edits back.
    std::vector<StepFailure> failures;
    for (Command first : {Command::Save, Command::Load}) {
        for (const StepFailure& failure : kStepFailures) {
            if (failure.command == first) failures.push_back(failure);
        }
    }
    for (const StepFailure& failure : failures) {
        SCOPED_TRACE(failure.label);
        FaultyFileIo interrupted;
        interrupted.fault = failure.fault;
        interrupted.error = EINTR;
        interrupted.failFromCall = failure.failFromCall;
        interrupted.failTimes = 1;
        editor.io.inner = &interrupted;
        if (failure.command == Command::Load) {
            editor.load(fileA);  // reloads what the last save wrote
        } else {
            editor.action("mnuFileSave")->trigger();
        }
        editor.io.inner = &systemFileIo();
        EXPECT_TRUE(editor.messages.shown.empty());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(editor.state.Party(3).Level, 123);
    EXPECT_EQ(editor.state.Party(3).PPL, 4321);
    EXPECT_EQ(editor.box(Box::txtLevel)->text(), "123");
}

// With the real message box: it shows once, modal over the window, and the
// window carries on after it is closed.
TEST(WindowRealMessageBox, AppearsOnceForAFailedSave) {
    TempDir folder;
    const std::string name = folder.write("a.zs1", stateFileBytes(sampleParty(), 13));
    PartyState state;
    ScriptedDialog dialog;
    QtErrorMessages messages;
    FaultyFileIo io;
    frmEditor window(state, dialog, messages, io);
    window.show();
    dialog.choose(name);
    window.mnuFileLoad_Click();
    window.box(Box::txtLevel)->setText("77");

    QStringList seen;
    ModalWatch closer([&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) return;
        seen << box->text();
        box->accept();
    });
    io.fault = Fault::Write;
    io.error = ENOSPC;
    window.findChild<QAction*>(QStringLiteral("mnuFileSave"))->trigger();
    QTest::qWait(100);  // room for a second box, were there one

    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].contains(QString::fromStdString(name)));
    EXPECT_TRUE(seen[0].contains(QStringLiteral("No space left on device")));
    EXPECT_EQ(state.Party(1).Level, 77);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace brindlemoor::testing
