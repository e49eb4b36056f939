// Saving a compressed state writes a new file and renames it over the state.
// Every step of that made to fail: the state stays byte for byte as it was
// (or, once renamed, is wholly the new one), no new file is left beside it,
// the message names the file and the step and says the state was kept, the
// edits stay, and no descriptor stays open. Interrupted once, each step goes
// through. Each runs twice: a save that decodes the state, and the window's
// save, which finds the bytes it kept from the load and decodes nothing.
#include <cstring>
#include <filesystem>

#include "tests/support/FaultyFileIo.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/StateFileFixture.h"

namespace brindlemoor::testing {
namespace {

using Process::LoadState;
using Process::SaveState;
using Fault = FaultyFileIo::Fault;

struct CopyFault {
    const char* label;
    Fault fault;
    int call;  // which call of that kind fails
    FileStep step;
};

void PrintTo(const CopyFault& f, std::ostream* out) {
    *out << f.label;
}

// The calls of a save of a gzip state, in order: open, type check, reads and
// the permission bits of the state; then the path the link leads to, the new
// copy's create, write, permission bits read and set (the state's are 0644,
// the copy's 0600), flush and close, the rename, and the folder's open and
// flush.
const CopyFault kCopyFaults[] = {
    {"StatePermissions", Fault::Permissions, 1, FileStep::KeepPermissions},
    {"LinkTarget", Fault::RealPath, 1, FileStep::Open},
    {"Create", Fault::Create, 1, FileStep::CreateCopy},
    {"Write", Fault::Write, 1, FileStep::WriteCopy},
    {"ShortWrite", Fault::ShortWrite, 1, FileStep::WriteCopy},
    {"CopyOwnerAndBits", Fault::Permissions, 2, FileStep::KeepPermissions},
#ifndef _WIN32
    // Windows gives the copy the state's attributes as it replaces it:
    // nothing is set before.
    {"CopyPermissions", Fault::SetPermissions, 1, FileStep::KeepPermissions},
#endif
    {"Flush", Fault::Flush, 1, FileStep::FlushCopy},
    {"Close", Fault::Close, 2, FileStep::CloseCopy},  // the first close is the state's
    {"Rename", Fault::Rename, 1, FileStep::Replace},
    {"FolderOpen", Fault::Open, 2, FileStep::FlushFolder},
    {"FolderFlush", Fault::Flush, 2, FileStep::FlushFolder},
};

// Not the copy's own 0600, so its bits are set.
constexpr auto kStateBits =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
    std::filesystem::perms::group_read | std::filesystem::perms::others_read;

class ReplaceStateFileFaultCases : public StateFileTest,
                                   public ::testing::WithParamInterface<CopyFault> {
  protected:
    const Bytes original = readStateFixture("snes9x-1.63.000");
    const std::string name = dir.write("game.000", original);

    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()));
    }
};

TEST_P(ReplaceStateFileFaultCases, TheStateIsKeptWholeAndTheCopyRemoved) {
    const auto [label, fault, call, step] = GetParam();
    for (const bool keptBytes : {false, true}) {
        SCOPED_TRACE(keptBytes ? "with the bytes kept from the load" : "decoding");
        dir.write("game.000", original);
        std::filesystem::permissions(name, kStateBits);
        OpenState opened;
        LoadState(party, opened, name, pointer);
        party(1).Level = 99;
        const PartyTable edits = party;

        FaultyFileIo io;
        io.fault = fault;
        io.failFromCall = call;
        io.error = ENOSPC;
        try {
            if (keptBytes) {
                SaveState(party, opened, pointer, io, [] { return true; });
            } else {
                SaveState(party, name, pointer, io);
            }
            ADD_FAILURE() << "the failure was not reported";
        } catch (const StateFileError& e) {
            EXPECT_EQ(e.step(), step) << e.what();
            EXPECT_EQ(e.fileName(), name);
            const std::string text = e.what();
            const std::string lead = "Could not save \"" + name + "\": ";
            EXPECT_EQ(text.substr(0, lead.size()), lead) << text;
            EXPECT_NE(text.find(std::strerror(ENOSPC)), std::string::npos) << text;
            const std::string kept = "; the state was left as it was.";
            EXPECT_EQ(leavesStateUntouched(step), text.ends_with(kept)) << text;
        }
        EXPECT_EQ(party, edits);
        expectPointerRestored();
        EXPECT_EQ(io.openCount(), io.closeCount()) << "a descriptor was left open";
        EXPECT_EQ(entries(), 1u) << "a new file was left beside the state";

        PartyTable onDisk;
        LoadState(onDisk, name, pointer);
        if (step == FileStep::FlushFolder) {
            EXPECT_EQ(onDisk, edits) << "the rename had happened";
        } else {
            EXPECT_EQ(readAll(name), original);
        }
        if (!keptBytes) continue;
        // What the failed save left in `opened` serves the next one, which
        // asks nothing: the block on disk is the old one or the edits.
        party(2).Level = 7;
        EXPECT_TRUE(SaveState(party, opened, pointer, systemFileIo(), [] {
            ADD_FAILURE() << "asked";
            return false;
        }));
        LoadState(onDisk, name, pointer);
        EXPECT_EQ(onDisk, party);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, ReplaceStateFileFaultCases, ::testing::ValuesIn(kCopyFaults),
                         [](const auto& info) { return std::string(info.param.label); });

// The tests of this file that need no parameter.
class ReplaceStateFileFaultTest : public StateFileTest {};

TEST_F(ReplaceStateFileFaultTest, EachStepOfTheCopyInterruptedOnceGoesThrough) {
    const Bytes original = readStateFixture("snes9x-1.63.000");
    for (const CopyFault& f : kCopyFaults) {
        SCOPED_TRACE(f.label);
        const std::string name = dir.write("game.000", original);
        std::filesystem::permissions(name, kStateBits);
        LoadState(party, name, pointer);
        party(1).Level = 42;
        const PartyTable edits = party;
        FaultyFileIo io;
        io.fault = f.fault;
        io.failFromCall = f.call;
        io.error = EINTR;
        io.failTimes = 1;
        ASSERT_NO_THROW(SaveState(party, name, pointer, io));
        PartyTable onDisk;
        LoadState(onDisk, name, pointer);
        EXPECT_EQ(onDisk, edits);
        EXPECT_EQ(io.openCount(), io.closeCount());
    }
    expectPointerRestored();
}

// The new copy's name is short whatever the state's: a name as long as the
// folder allows still saves.
TEST_F(ReplaceStateFileFaultTest, AStateWithTheLongestNameTheFolderAllowsSaves) {
    const Bytes original = readStateFixture("snes9x-1.63.000");
    for (const std::size_t length : {std::size_t{250}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        const std::string name = dir.write(std::string(length - 4, 'g') + ".000", original);
        OpenState opened;
        LoadState(party, opened, name, pointer);
        party(3).Level = 55;
        EXPECT_TRUE(SaveState(party, opened, pointer, systemFileIo(), [] { return true; }));
        PartyTable onDisk;
        LoadState(onDisk, name, pointer);
        EXPECT_EQ(onDisk, party);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2)
        << "a new copy was left beside the states";
}

}  // namespace
}  // namespace brindlemoor::testing
