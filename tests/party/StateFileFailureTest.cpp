// Load and Save of a name that is missing or not a regular file, of calls
// that are interrupted, and of a failed load after a good one. Every step made
// to fail on purpose is in the fault matrix (tests/faults).
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/party/StateFileFixture.h"
#include "tests/support/Command.h"
#include "tests/support/FaultyFileIo.h"

namespace brindlemoor::testing {
namespace {

using Process::LoadState;
using Process::SaveState;
using Fault = FaultyFileIo::Fault;

constexpr std::size_t kFileSize = 50'000;

TEST_F(StateFileTest, InterruptedCallsAreRetried) {
    const Bytes original = randomBytes(kFileSize, 51);
    const std::string name = dir.write("game.zs1", original);
    for (Fault fault : {Fault::Open, Fault::Read, Fault::Write, Fault::Flush}) {
        FaultyFileIo io;
        io.fault = fault;
        io.error = EINTR;
        io.failTimes = 1;
        EXPECT_NO_THROW(LoadState(party, name, pointer, io));
        EXPECT_NO_THROW(SaveState(party, name, pointer, io));
    }
    EXPECT_EQ(readAll(name), original);
    expectPointerRestored();
}

TEST_F(StateFileTest, AFailedLoadAfterAGoodOneKeepsTheGoodParty) {
    // Without the all-or-nothing load, a read error would leave a half
    // zeroed party that a later save writes into the file.
    const std::string name = dir.write("game.zs1", randomBytes(kFileSize, 52));
    LoadState(party, name, pointer);
    const PartyTable loaded = party;
    FaultyFileIo io;
    io.fault = Fault::Read;
    EXPECT_THROW(LoadState(party, name, pointer, io), StateFileError);
    EXPECT_EQ(party, loaded);
}

struct SpecialFile {
    const char* label;
    std::function<std::string(const TempDir&)> make;
};

class NotARegularFileTest : public StateFileTest,
                            public ::testing::WithParamInterface<SpecialFile> {};

// A directory, a FIFO (which could block a reader for ever) or a device is
// refused right after the open, before anything is read or written.
TEST_P(NotARegularFileTest, IsRefusedWithoutHangingOrWriting) {
    const std::string name = GetParam().make(dir);
    party = distinctParty();
    for (Command command : {Command::Load, Command::Save}) {
        try {
            run(command, party, name, pointer);
            FAIL() << "accepted " << name;
        } catch (const StateFileError& e) {
            EXPECT_EQ(e.step(), FileStep::CheckType);
            EXPECT_EQ(e.fileName(), name);
        }
    }
    EXPECT_EQ(party, distinctParty());
    expectPointerRestored();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFileTest,
    ::testing::Values(
        SpecialFile{"Directory", [](const TempDir& d) { return d.path().string(); }},
        SpecialFile{"Fifo", [](const TempDir& d) { return makeFifo(d.path() / "pipe.zs1"); }},
        SpecialFile{"NullDevice", [](const TempDir&) { return std::string("/dev/null"); }},
        SpecialFile{"FullDevice", [](const TempDir&) { return std::string("/dev/full"); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(StateFileTest, AMissingFileIsReportedAndNotCreated) {
    const std::string name = (dir.path() / "gone.zs1").string();
    party = distinctParty();
    for (Command command : {Command::Load, Command::Save}) {
        try {
            run(command, party, name, pointer);
            FAIL() << "no error";
        } catch (const StateFileError& e) {
            EXPECT_EQ(e.step(), FileStep::Open);
            EXPECT_EQ(e.reason(), std::strerror(ENOENT));
            const std::string opened =
                command == Command::Load
                    ? "load \"" + name + "\": it could not be opened ("
                    : "save \"" + name + "\": it could not be opened for writing (";
            EXPECT_EQ(std::string(e.what()), "Could not " + opened + std::strerror(ENOENT) + ").");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_EQ(party, distinctParty());
    expectPointerRestored();
}

}  // namespace
}  // namespace brindlemoor::testing
