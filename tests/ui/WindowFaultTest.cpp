// Load and Save through the window while one step of the file access fails,
// made to fail on purpose or failing for real (a missing file, a folder):
// one message naming the file, the step and the reason; the edits stay in
// Party and on screen; the busy pointer comes back; and the program goes on,
// so the next Save writes the edits. A failed first load changes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <vector>

#include "party/StateFileError.h"
#include "tests/support/Command.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/StateBytes.h"
#include "tests/support/ui/EditorHarness.h"
#include "tests/support/ui/ModalWatch.h"
#include "tests/support/ui/SampleState.h"

namespace brindlemoor::testing {
namespace {

using Fault = FaultyFileIo::Fault;

// How the step comes to fail: a FaultyFileIo, or the file itself.
enum class Cause { Injected, MissingFile, Folder };

struct StepFailure {
    const char* label;
    Command command;
    Fault fault;
    int failFromCall;
    FileStep step;  // the step the message names
    Cause cause = Cause::Injected;
};

const StepFailure kStepFailures[] = {
    {"LoadOpen", Command::Load, Fault::Open, 1, FileStep::Open},
    {"LoadStat", Command::Load, Fault::CheckRegular, 1, FileStep::Open},
    {"LoadRead", Command::Load, Fault::Read, 1, FileStep::Read},
    {"LoadShortRead", Command::Load, Fault::ShortRead, 1, FileStep::Read},
    {"SaveOpen", Command::Save, Fault::Open, 1, FileStep::Open},
    {"SaveStat", Command::Save, Fault::CheckRegular, 1, FileStep::Open},
    {"SaveWrite", Command::Save, Fault::Write, 1, FileStep::Write},
    {"SaveShortWrite", Command::Save, Fault::ShortWrite, 1, FileStep::Write},
    {"SaveFlush", Command::Save, Fault::Flush, 1, FileStep::Flush},
    {"SaveClose", Command::Save, Fault::Close, 1, FileStep::Close},
    // The window's Save opens the file twice: to see whether another program
    // changed the block and write it, and to read the block back. Each reads
    // the file's first bytes, to tell its format, before the block.
    {"SaveReadBackOpen", Command::Save, Fault::Open, 2, FileStep::ReadBack},
    {"SaveRead", Command::Save, Fault::Read, 1, FileStep::Read},
    {"SaveReadBackRead", Command::Save, Fault::Read, 3, FileStep::ReadBack},
};

// Failures of the file itself; the system gives the reason.
const StepFailure kRealCauses[] = {
    {"LoadMissing", Command::Load, Fault::None, 1, FileStep::Open, Cause::MissingFile},
    {"LoadFolder", Command::Load, Fault::None, 1, FileStep::CheckType, Cause::Folder},
    {"SaveMissing", Command::Save, Fault::None, 1, FileStep::Open, Cause::MissingFile},
};

// One row: a step failure and the errno an injected one fails with.
struct WindowFailure {
    StepFailure failure;
    int error;

    std::string reason() const {
        if (failure.cause == Cause::Folder) return "not a regular file";
        return std::strerror(failure.cause == Cause::MissingFile ? ENOENT : error);
    }
};

void PrintTo(const WindowFailure& f, std::ostream* out) {
    *out << f.failure.label << ' ' << f.error;
}

std::string rowName(const WindowFailure& f) {
    if (f.failure.cause != Cause::Injected) return f.failure.label;
    return std::string(f.failure.label) + (f.error == ENOSPC   ? "NoSpace"
                                           : f.error == EACCES ? "PermissionDenied"
                                                               : "IoError");
}

// Every injected step with three reasons, then the real causes.
std::vector<WindowFailure> windowFailures(bool loadsOnly = false) {
    std::vector<WindowFailure> rows;
    for (const StepFailure& failure : kStepFailures) {
        for (int error : {ENOSPC, EACCES, EIO}) rows.push_back({failure, error});
    }
    for (const StepFailure& failure : kRealCauses) rows.push_back({failure, 0});
    if (loadsOnly) {
        std::erase_if(rows,
                      [](const WindowFailure& f) { return f.failure.command != Command::Load; });
    }
    return rows;
}

// Sets the failure up; returns the name the command works on: good for a
// failure the FaultyFileIo injects or a missing saved file, a missing name
// or a folder for a failed load.
std::string arrange(const WindowFailure& row, const TempDir& folder, const std::string& good,
                    FaultyFileIo& faulty, EditorHarness& editor) {
    switch (row.failure.cause) {
        case Cause::Injected:
            faulty.fault = row.failure.fault;
            faulty.error = row.error;
            faulty.failFromCall = row.failure.failFromCall;
            editor.io.inner = &faulty;
            return good;
        case Cause::MissingFile:
            if (row.failure.command == Command::Save) {
                std::filesystem::remove(good);
                return good;
            }
            return (folder.path() / "gone.zs1").string();
        case Cause::Folder:
            std::filesystem::create_directory(folder.path() / "dir.zs1");
            return (folder.path() / "dir.zs1").string();
    }
    return good;
}

QString expectedMessage(const WindowFailure& row, const std::string& name) {
    const FileCommand command =
        row.failure.command == Command::Load ? FileCommand::Load : FileCommand::Save;
    return QString::fromLocal8Bit(
        failureMessage(command, name, row.failure.step, row.reason()).c_str());
}

class WindowFaultTest : public ::testing::TestWithParam<WindowFailure> {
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

    QWidget* panel() const {
        return editor.window.findChild<QWidget*>(QStringLiteral("picOptions"));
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
    const WindowFailure& row = GetParam();
    const bool load = row.failure.command == Command::Load;
    FaultyFileIo faulty;
    const std::string name = arrange(row, folder, load ? fileB : fileA, faulty, editor);
    if (load) {
        editor.load(name);
    } else {
        editor.action("mnuFileSave")->trigger();
    }
    editor.io.inner = &systemFileIo();

    ASSERT_EQ(editor.messages.shown.size(), 1u) << "one message, not none and not two";
    EXPECT_EQ(editor.messages.shown[0], expectedMessage(row, name));

    EXPECT_EQ(editor.state.Party, edited);
    EXPECT_EQ(editor.state.CurrentMember, 3);
    EXPECT_EQ(editor.boxTexts(), shown);
    EXPECT_EQ(editor.window.openedState().FileName, fileA);
    EXPECT_TRUE(panel()->isEnabled());
    EXPECT_TRUE(editor.action("mnuFileSave")->isEnabled());
    EXPECT_TRUE(editor.window.isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy pointer stayed";
    EXPECT_EQ(faulty.openCount(), faulty.closeCount()) << "a descriptor was left open";
    EXPECT_EQ(readAll(fileB), originalB);
    if (row.failure.cause == Cause::MissingFile && !load) {
        EXPECT_FALSE(std::filesystem::exists(fileA)) << "a save never creates a file";
        folder.write("a.zs1", originalA);  // the file is back
    }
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

INSTANTIATE_TEST_SUITE_P(EveryStep, WindowFaultTest, ::testing::ValuesIn(windowFailures()),
                         [](const auto& info) { return rowName(info.param); });

// A failed first load: one message, and the window stays as it started:
// no party, no file for Save, the panel and Save disabled, empty boxes.
class WindowFirstLoadFaultTest : public ::testing::TestWithParam<WindowFailure> {
  protected:
    TempDir folder;
    const std::string fileA = folder.write("a.zs1", stateFileBytes(sampleParty(), 14));
    EditorHarness editor;
};

TEST_P(WindowFirstLoadFaultTest, OneMessageAndNothingChanges) {
    const WindowFailure& row = GetParam();
    FaultyFileIo faulty;
    const std::string name = arrange(row, folder, fileA, faulty, editor);
    editor.load(name);
    editor.io.inner = &systemFileIo();

    ASSERT_EQ(editor.messages.shown.size(), 1u);
    EXPECT_EQ(editor.messages.shown[0], expectedMessage(row, name));
    EXPECT_EQ(editor.state.Party, PartyTable{});
    EXPECT_EQ(editor.state.CurrentMember, 0);
    EXPECT_TRUE(editor.window.openedState().FileName.empty());
    EXPECT_FALSE(editor.window.findChild<QWidget*>(QStringLiteral("picOptions"))->isEnabled());
    EXPECT_FALSE(editor.action("mnuFileSave")->isEnabled());
    EXPECT_TRUE(editor.box(Box::txtLevel)->text().isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(faulty.openCount(), faulty.closeCount()) << "a descriptor was left open";
}

INSTANTIATE_TEST_SUITE_P(EveryLoadStep, WindowFirstLoadFaultTest,
                         ::testing::ValuesIn(windowFailures(true)),
                         [](const auto& info) { return rowName(info.param); });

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
    EXPECT_EQ(seen[0], QString::fromStdString(failureMessage(
                           FileCommand::Save, name, FileStep::Write, std::strerror(ENOSPC))));
    EXPECT_EQ(state.Party(1).Level, 77);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace brindlemoor::testing
