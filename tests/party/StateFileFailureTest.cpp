#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "tests/party/StateFileFixture.h"
#include "tests/support/FaultyFileIo.h"

namespace brindlemoor::testing {
namespace {

using Process::LoadState;
using Process::SaveState;
using Fault = FaultyFileIo::Fault;

constexpr std::size_t kFileSize = 50'000;

enum class Command { Load, Save };

struct FaultCase {
    const char* label;
    Command command;
    Fault fault;
    int error;
    FileStep expectedStep;
    int failFromCall = 1;
};

class InjectedFaultTest : public StateFileTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(InjectedFaultTest, FailureKeepsPartyNamesFileStepAndReasonAndRestoresPointer) {
    const FaultCase& c = GetParam();
    const Bytes original = randomBytes(kFileSize, 50);
    const std::string name = dir.write("game.zs1", original);
    party = distinctParty();
    const PartyTable before = party;

    FaultyFileIo io;
    io.fault = c.fault;
    io.error = c.error;
    io.failFromCall = c.failFromCall;
    try {
        if (c.command == Command::Load) {
            LoadState(party, name, pointer, io);
        } else {
            SaveState(party, name, pointer, io);
        }
        FAIL() << "no error reported";
    } catch (const StateFileError& e) {
        EXPECT_EQ(e.fileName(), name);
        EXPECT_EQ(e.step(), c.expectedStep);
        EXPECT_EQ(e.reason(), std::strerror(c.error));
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(std::strerror(c.error)), std::string::npos)
            << e.what();
    }

    // A failed load keeps the party on screen; a failed save keeps every edit.
    EXPECT_EQ(party, before);
    expectPointerRestored();
    EXPECT_EQ(io.openCount(), io.closeCount()) << "a descriptor was left open";
    expectSameOutsideBlock(original, readAll(name));
    EXPECT_EQ(readAll(name).size(), original.size());
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, InjectedFaultTest,
    ::testing::Values(
        FaultCase{"LoadOpenDenied", Command::Load, Fault::Open, EACCES, FileStep::Open},
        FaultCase{"LoadStatFails", Command::Load, Fault::CheckRegular, EIO, FileStep::Open},
        FaultCase{"LoadReadIoError", Command::Load, Fault::Read, EIO, FileStep::Read},
        FaultCase{"LoadShortRead", Command::Load, Fault::ShortRead, EIO, FileStep::Read},
        FaultCase{"SaveOpenDenied", Command::Save, Fault::Open, EACCES, FileStep::Open},
        FaultCase{"SaveNoSpace", Command::Save, Fault::Write, ENOSPC, FileStep::Write},
        FaultCase{"SaveShortWrite", Command::Save, Fault::ShortWrite, ENOSPC, FileStep::Write},
        FaultCase{"SaveFlushIoError", Command::Save, Fault::Flush, EIO, FileStep::Flush},
        FaultCase{"SaveCloseIoError", Command::Save, Fault::Close, EIO, FileStep::Close},
        FaultCase{"SaveReadBackOpen", Command::Save, Fault::Open, EMFILE, FileStep::ReadBack, 2},
        FaultCase{"SaveReadBackRead", Command::Save, Fault::Read, EIO, FileStep::ReadBack}),
    [](const auto& info) { return std::string(info.param.label); });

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
            command == Command::Load ? LoadState(party, name, pointer)
                                     : SaveState(party, name, pointer);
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
        SpecialFile{"Fifo",
                    [](const TempDir& d) {
                        const std::string name = (d.path() / "pipe.zs1").string();
                        if (::mkfifo(name.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
                        return name;
                    }},
        SpecialFile{"NullDevice", [](const TempDir&) { return std::string("/dev/null"); }},
        SpecialFile{"FullDevice", [](const TempDir&) { return std::string("/dev/full"); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(StateFileTest, AMissingFileIsReportedAndNotCreated) {
    const std::string name = (dir.path() / "gone.zs1").string();
    party = distinctParty();
    for (Command command : {Command::Load, Command::Save}) {
        try {
            command == Command::Load ? LoadState(party, name, pointer)
                                     : SaveState(party, name, pointer);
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
