// The sentences a user reads after a failed load or save: the command first,
// then the file, then what went wrong and the system's reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <ostream>
#include <string>

#include "party/StateFileError.h"

namespace brindlemoor::testing {
namespace {

// reason is the system's text, empty where the step has none; text is the exact sentence expected
// for the case.
struct MessageCase {
    const char* label;
    FileCommand command;
    FileStep step;
    const char* reason;
    const char* text;
};

// Prints only the label, so a failing case is reported by its name.
void PrintTo(const MessageCase& c, std::ostream* out) {
    *out << c.label;
}

class FailureMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(FailureMessageTest, NamesCommandFileStepAndReason) {
    const MessageCase& c = GetParam();
    const StateFileError error(c.command, "/home/me/slot.zst", c.step, c.reason);
    EXPECT_EQ(std::string(error.what()), c.text);
    // The exception's what() and failureMessage, given the same command and file, must word the
    // failure identically.
    EXPECT_EQ(failureMessage(c.command, "/home/me/slot.zst", error), c.text);
}

constexpr FileCommand kLoad = FileCommand::Load;
constexpr FileCommand kSave = FileCommand::Save;

INSTANTIATE_TEST_SUITE_P(
    EveryStepOfBothCommands, FailureMessageTest,
    ::testing::Values(
        MessageCase{
            "LoadOpen", kLoad, FileStep::Open, "No such file or directory",
            R"(Could not load "/home/me/slot.zst": it could not be opened (No such file or directory).)"},
        MessageCase{
            "SaveOpen", kSave, FileStep::Open, "Permission denied",
            R"(Could not save "/home/me/slot.zst": it could not be opened for writing (Permission denied).)"},
        MessageCase{"LoadCheckType", kLoad, FileStep::CheckType, "not a regular file",
                    R"(Could not load "/home/me/slot.zst": it is not a regular file.)"},
        MessageCase{"SaveCheckType", kSave, FileStep::CheckType, "not a regular file",
                    R"(Could not save "/home/me/slot.zst": it is not a regular file.)"},
        MessageCase{
            "LoadRead", kLoad, FileStep::Read, "Input/output error",
            R"(Could not load "/home/me/slot.zst": it could not be read (Input/output error).)"},
        MessageCase{
            "SaveWrite", kSave, FileStep::Write, "No space left on device",
            R"(Could not save "/home/me/slot.zst": the block could not be written (No space left on device).)"},
        MessageCase{
            "SaveFlush", kSave, FileStep::Flush, "Input/output error",
            R"(Could not save "/home/me/slot.zst": the block could not be flushed to the disk (Input/output error).)"},
        MessageCase{
            "SaveClose", kSave, FileStep::Close, "Disk quota exceeded",
            R"(Could not save "/home/me/slot.zst": it could not be closed after writing (Disk quota exceeded).)"},
        MessageCase{
            "SaveReadBack", kSave, FileStep::ReadBack, "Permission denied",
            R"(Could not save "/home/me/slot.zst": the block was written but could not be read back (Permission denied).)"},
        MessageCase{
            "SaveCheckNewContent", kSave, FileStep::CheckNewContent, "",
            R"(Could not save "/home/me/slot.zst": its new content did not read back as the block it was given; the state was left as it was.)"},
        // A step with no reason of its own still makes a sentence.
        MessageCase{"LoadReadWithoutReason", kLoad, FileStep::Read, "",
                    R"(Could not load "/home/me/slot.zst": it could not be read.)"}),
    [](const auto& info) { return std::string(info.param.label); });

// What a failed step did to the state: written to, untouched, or neither
// (nothing was written yet, or only read).
TEST(FailureMessageTest, EachStepIsUntouchedOrMayHaveWrittenNeverBoth) {
    // Steps whose failure leaves the state file untouched; kWritten lists the steps after whose
    // failure the file may already hold new bytes.
    const FileStep kUntouched[] = {
        FileStep::CheckNewContent, FileStep::CreateCopy, FileStep::WriteCopy, FileStep::FlushCopy,
        FileStep::KeepPermissions, FileStep::CloseCopy,  FileStep::Replace};
    const FileStep kWritten[] = {FileStep::Write,           FileStep::Flush,
                                 FileStep::Close,           FileStep::ReadBack,
                                 FileStep::ReadBackDiffers, FileStep::FlushFolder};
    // Walks every FileStep value from 0 to FlushFolder: a step in neither list must answer false
    // to both questions, and none may answer true to both. Values past FlushFolder go unchecked.
    for (int n = 0; n <= static_cast<int>(FileStep::FlushFolder); ++n) {
        const auto step = static_cast<FileStep>(n);
        SCOPED_TRACE(n);
        EXPECT_EQ(leavesStateUntouched(step), std::ranges::count(kUntouched, step) == 1);
        EXPECT_EQ(mayHaveWritten(step), std::ranges::count(kWritten, step) == 1);
    }
}

TEST(FailureMessageTest, AnyOtherFailureGivesItsOwnDescriptionAsTheReason) {
    // A failure that is not a StateFileError has no step wording: its own what() follows the
    // command and file, closed by a period.
    EXPECT_EQ(failureMessage(FileCommand::Save, "x.zs1", std::bad_alloc()),
              std::string("Could not save \"x.zs1\": ") + std::bad_alloc().what() + ".");
}

}  // namespace
}  // namespace brindlemoor::testing
