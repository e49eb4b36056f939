// Each way ReplaceFileW is documented to fail, made to happen: the state
// always keeps either its old content or the new one under its own name,
// and the old content is never without a name.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "party/WindowsReplace.h"
#include "tests/support/TempFile.h"

namespace brindlemoor::testing {
namespace {

namespace fs = std::filesystem;
using windows::ReplaceCalls;

void writeText(const fs::path& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

std::string textOf(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return "(none)";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

BOOL failWith(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// What ReplaceFileW leaves behind when it fails with each error (its
// documentation), made by hand; then the rest of the calls are the real ones.
using Failure = std::function<BOOL(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup)>;

struct ReplaceCase {
    const char* label;
    Failure replaceFile;
    bool restoreFails;  // moving the backup back fails too
    bool moveInFails;   // and so does moving the new content in
    const char* stateAfter;
    bool succeeds;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
    *out << c.label;
}

const ReplaceCase kCases[] = {
    {"Succeeds",
     [](LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup) {
         return ReplaceFileW(replaced, replacement, backup, 0, nullptr, nullptr);
     },
     false, false, "new", true},
    // Both keep their names.
    {"SharingViolation",
     [](LPCWSTR, LPCWSTR, LPCWSTR) { return failWith(ERROR_SHARING_VIOLATION); }, false, false,
     "old", false},
    {"UnableToRemoveReplaced",
     [](LPCWSTR, LPCWSTR, LPCWSTR) { return failWith(ERROR_UNABLE_TO_REMOVE_REPLACED); }, false,
     false, "old", false},
    // With a backup name, both keep their names too.
    {"UnableToMoveReplacement",
     [](LPCWSTR, LPCWSTR, LPCWSTR) { return failWith(ERROR_UNABLE_TO_MOVE_REPLACEMENT); }, false,
     false, "old", false},
    // The old file has gone to the backup name; the new one stayed put.
    {"UnableToMoveReplacement2",
     [](LPCWSTR replaced, LPCWSTR, LPCWSTR backup) {
         MoveFileExW(replaced, backup, 0);
         return failWith(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
     },
     false, false, "old", false},
    // ... and the old one can't go back: the new one takes the free name.
    {"UnableToMoveReplacement2NoRestore",
     [](LPCWSTR replaced, LPCWSTR, LPCWSTR backup) {
         MoveFileExW(replaced, backup, 0);
         return failWith(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
     },
     true, false, "new", true},
    // ... and neither can: the old content stays under the backup name.
    {"UnableToMoveReplacement2NothingMoves",
     [](LPCWSTR replaced, LPCWSTR, LPCWSTR backup) {
         MoveFileExW(replaced, backup, 0);
         return failWith(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
     },
     true, true, "(none)", false},
    // The state was removed meanwhile: the new content takes its name.
    {"StateGone",
     [](LPCWSTR replaced, LPCWSTR, LPCWSTR) {
         DeleteFileW(replaced);
         return failWith(ERROR_FILE_NOT_FOUND);
     },
     false, false, "new", true},
};

class WindowsReplaceTest : public ::testing::TestWithParam<ReplaceCase> {
  protected:
    TempDir dir;
    const fs::path state = fs::absolute(dir.path() / "slot.000");
    const fs::path copy = fs::absolute(dir.path() / ".slot.000.new-1");
    const fs::path backup = fs::absolute(dir.path() / ".slot.000.new-1.old");
};

TEST_P(WindowsReplaceTest, TheStateKeepsOneWholeContentAndTheOldOneANameUntilItIsReplaced) {
    writeText(state, "old");
    writeText(copy, "new");
    ReplaceCalls calls = windows::systemReplaceCalls();
    calls.replaceFile = GetParam().replaceFile;
    const auto realMove = calls.moveFile;
    calls.moveFile = [&](LPCWSTR from, LPCWSTR to, DWORD flags) {
        if (GetParam().restoreFails && fs::path(from) == backup)
            return failWith(ERROR_ACCESS_DENIED);
        if (GetParam().moveInFails && fs::path(from) == copy) return failWith(ERROR_ACCESS_DENIED);
        return realMove(from, to, flags);
    };

    const DWORD error = windows::replaceFile(copy.wstring(), state.wstring(), calls);

    EXPECT_EQ(error == ERROR_SUCCESS, GetParam().succeeds) << "error " << error;
    EXPECT_EQ(textOf(state), GetParam().stateAfter);
    if (GetParam().succeeds) {
        EXPECT_FALSE(fs::exists(copy)) << "the new copy still has its own name";
        EXPECT_FALSE(fs::exists(backup)) << "the old content was left beside the state";
    } else {
        EXPECT_EQ(textOf(copy), "new") << "the new copy is the caller's to remove";
        // Where the state's name is empty, its old content is kept.
        if (fs::exists(state)) {
            EXPECT_FALSE(fs::exists(backup));
        } else {
            EXPECT_EQ(textOf(backup), "old");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachFailure, WindowsReplaceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace brindlemoor::testing
