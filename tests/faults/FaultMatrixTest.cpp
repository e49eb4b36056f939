// Every step of Load and Save made to fail with every reason a disk or the
// system can give, and once made to come up short: the failure names the
// file, the step and the reason, Party keeps what the user had, the busy
// pointer comes back, no descriptor stays open, and no byte outside the block
// changes. The same calls interrupted once, or cut short once, succeed.
#include <cstring>
#include <ostream>
#include <tuple>

#include "tests/party/StateFileFixture.h"
#include "tests/support/FaultyFileIo.h"

namespace brindlemoor::testing {
namespace {

using Process::LoadState;
using Process::SaveState;
using Fault = FaultyFileIo::Fault;

constexpr std::size_t kFileSize = 60'000;

enum class Command { Load, Save };

struct Outcome {
    bool fails;
    FileStep step = FileStep::Open;
    bool blockWritten = false;  // the new block reached the file in full
};

// Which call the fault hits: the first (the save's own open, write, ...) or
// the second (for a save, the open and read of its read-back).
Outcome expectedOutcome(Command command, Fault fault, int call) {
    const bool save = command == Command::Save;
    switch (fault) {
        case Fault::Open:
        case Fault::CheckRegular:
            if (call == 2 && !save) return {false};
            // The second open of a save is its read-back.
            return {true, call == 2 ? FileStep::ReadBack : FileStep::Open, call == 2};
        case Fault::Read:
        case Fault::ShortRead:
            // The block comes in one read; a second read never happens.
            if (call == 2) return {false, FileStep::Open, save};
            return {true, save ? FileStep::ReadBack : FileStep::Read, save};
        case Fault::Write:
        case Fault::ShortWrite:
            if (!save || call == 2) return {false, FileStep::Open, save};
            return {true, FileStep::Write};
        case Fault::Flush:
            if (!save || call == 2) return {false, FileStep::Open, save};
            return {true, FileStep::Flush, true};
        case Fault::Close:
            // A close after reading loses nothing; a close after writing may.
            if (!save || call == 2) return {false, FileStep::Open, save};
            return {true, FileStep::Close, true};
        case Fault::None:
            break;
    }
    return {false, FileStep::Open, save};
}

using MatrixCase = std::tuple<Command, Fault, int /*errno*/, int /*call*/>;

std::string faultName(Fault fault) {
    switch (fault) {
        case Fault::Open:
            return "Open";
        case Fault::CheckRegular:
            return "Stat";
        case Fault::Read:
            return "Read";
        case Fault::ShortRead:
            return "ShortRead";
        case Fault::Write:
            return "Write";
        case Fault::ShortWrite:
            return "ShortWrite";
        case Fault::Flush:
            return "Flush";
        case Fault::Close:
            return "Close";
        case Fault::None:
            return "None";
    }
    return "?";
}

std::string errnoName(int error) {
    switch (error) {
        case ENOSPC:
            return "NoSpace";
        case EACCES:
            return "PermissionDenied";
        case EIO:
            return "IoError";
        case EROFS:
            return "ReadOnlyFileSystem";
        case EDQUOT:
            return "QuotaExceeded";
        case EFBIG:
            return "FileTooLarge";
    }
    return std::to_string(error);
}

std::string caseName(const MatrixCase& c) {
    return std::string(std::get<0>(c) == Command::Load ? "Load" : "Save") +
           faultName(std::get<1>(c)) + errnoName(std::get<2>(c)) +
           (std::get<3>(c) == 1 ? "" : "OnSecondCall");
}

class FaultMatrixTest : public StateFileTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(FaultMatrixTest, FailureIsReportedAndNothingIsLost) {
    const auto [command, fault, error, call] = GetParam();
    const Outcome outcome = expectedOutcome(command, fault, call);
    const Bytes original = randomBytes(kFileSize, 60);
    const std::string name = dir.write("game.zs1", original);
    party = distinctParty();  // what the user has: differs from the file's block
    const PartyTable edits = party;

    FaultyFileIo io;
    io.fault = fault;
    io.error = error;
    io.failFromCall = call;
    try {
        command == Command::Load ? LoadState(party, name, pointer, io)
                                 : SaveState(party, name, pointer, io);
        EXPECT_FALSE(outcome.fails) << "the failure was not reported";
    } catch (const StateFileError& e) {
        ASSERT_TRUE(outcome.fails) << "unexpected failure: " << e.what();
        EXPECT_EQ(e.command(), command == Command::Load ? FileCommand::Load : FileCommand::Save);
        EXPECT_EQ(e.fileName(), name);
        EXPECT_EQ(e.step(), outcome.step);
        EXPECT_EQ(e.reason(), std::strerror(error));
        // The sentence leads with the command and the file, and ends with the reason.
        const std::string text = e.what();
        const std::string lead =
            (command == Command::Load ? "Could not load \"" : "Could not save \"") + name + "\": ";
        const std::string tail = std::string(" (") + std::strerror(error) + ").";
        EXPECT_EQ(text.substr(0, lead.size()), lead) << text;
        EXPECT_TRUE(text.size() > tail.size() && text.ends_with(tail)) << text;
    }

    expectPointerRestored();
    EXPECT_EQ(io.openCount(), io.closeCount()) << "a descriptor was left open";
    const Bytes after = readAll(name);
    ASSERT_EQ(after.size(), original.size());
    expectSameOutsideBlock(original, after);

    const BlockBytes newBlock = encodeBlock(edits);
    const Bytes oldBlock = blockOf(original);
    const Bytes block = blockOf(after);
    if (command == Command::Load) {
        EXPECT_EQ(block, oldBlock);
        EXPECT_EQ(party, outcome.fails ? edits : decodeBlock(oldBlock));
        return;
    }
    // A save keeps every edit whatever happened, so the user can try again.
    EXPECT_EQ(party, edits);
    if (outcome.blockWritten || !outcome.fails) {
        EXPECT_EQ(block, Bytes(newBlock.begin(), newBlock.end()));
    } else {
        for (std::size_t i = 0; i < kBlockSize; ++i) {
            ASSERT_TRUE(block[i] == oldBlock[i] || block[i] == newBlock[i]) << "byte " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryStepAndReason, FaultMatrixTest,
    ::testing::Combine(::testing::Values(Command::Load, Command::Save),
                       ::testing::Values(Fault::Open, Fault::CheckRegular, Fault::Read,
                                         Fault::ShortRead, Fault::Write, Fault::ShortWrite,
                                         Fault::Flush, Fault::Close),
                       ::testing::Values(ENOSPC, EACCES, EIO, EROFS, EDQUOT, EFBIG),
                       ::testing::Values(1, 2)),
    [](const auto& info) { return caseName(info.param); });

// An interrupted call, or one that does only part of the transfer, is
// retried or continued, and the command succeeds as if nothing happened.
TEST_F(StateFileTest, AnInterruptedOrPartialStepIsCarriedThrough) {
    const Bytes original = randomBytes(kFileSize, 61);
    for (Fault fault : {Fault::Open, Fault::CheckRegular, Fault::Read, Fault::ShortRead,
                        Fault::Write, Fault::ShortWrite, Fault::Flush, Fault::Close}) {
        for (Command command : {Command::Load, Command::Save}) {
            SCOPED_TRACE(faultName(fault) + (command == Command::Load ? " on load" : " on save"));
            const std::string name = dir.write("game.zs1", original);
            party = distinctParty();
            FaultyFileIo io;
            io.fault = fault;
            io.error = EINTR;
            io.failTimes = 1;  // interrupted once, or short once
            if (command == Command::Load) {
                ASSERT_NO_THROW(LoadState(party, name, pointer, io));
                EXPECT_EQ(party, decodeBlock(blockOf(original)));
            } else {
                ASSERT_NO_THROW(SaveState(party, name, pointer, io));
                EXPECT_EQ(party, distinctParty());
                const BlockBytes block = encodeBlock(distinctParty());
                EXPECT_EQ(blockOf(readAll(name)), Bytes(block.begin(), block.end()));
                expectSameOutsideBlock(original, readAll(name));
            }
            EXPECT_EQ(io.openCount(), io.closeCount());
        }
    }
    expectPointerRestored();
}

// After a failed save the edits are still there, and the next save, once the
// disk has room again, writes them.
TEST_F(StateFileTest, ASaveAfterAFailedOneWritesTheEdits) {
    const Bytes original = randomBytes(kFileSize, 62);
    const std::string name = dir.write("game.zs1", original);
    LoadState(party, name, pointer);
    party(3).Level = 77;
    party(3).Speed = party(3).Speed2 = 12;
    const PartyTable edits = party;

    for (Fault fault : {Fault::Write, Fault::ShortWrite, Fault::Flush, Fault::Close}) {
        FaultyFileIo full;
        full.fault = fault;
        full.error = ENOSPC;
        EXPECT_THROW(SaveState(party, name, pointer, full), StateFileError);
        EXPECT_EQ(party, edits);
    }
    SaveState(party, name, pointer);
    EXPECT_EQ(party, edits);
    const BlockBytes block = encodeBlock(edits);
    const Bytes after = readAll(name);
    EXPECT_EQ(blockOf(after), Bytes(block.begin(), block.end()));
    expectSameOutsideBlock(original, after);
    expectPointerRestored();
}

// A short file whose save fails part way: its own bytes stay, what the save
// added is zeros up to the block and the new block's bytes.
TEST_F(StateFileTest, AFailedSaveOfAShortFileKeepsItsBytes) {
    const Bytes original = randomBytes(1000, 63);
    const std::string name = dir.write("short.zs1", original);
    party = distinctParty();
    const BlockBytes block = encodeBlock(party);
    FaultyFileIo io;
    io.fault = Fault::ShortWrite;
    io.error = ENOSPC;
    EXPECT_THROW(SaveState(party, name, pointer, io), StateFileError);

    const Bytes after = readAll(name);
    ASSERT_LE(after.size(), static_cast<std::size_t>(kBlockOffset) + kBlockSize);
    for (std::size_t i = 0; i < after.size(); ++i) {
        const std::size_t blockStart = static_cast<std::size_t>(kBlockOffset);
        const std::uint8_t expected =
            i < original.size() ? original[i] : (i < blockStart ? 0 : block[i - blockStart]);
        ASSERT_EQ(after[i], expected) << "byte " << i;
    }
    EXPECT_EQ(party, distinctParty());
    expectPointerRestored();
}

}  // namespace
}  // namespace brindlemoor::testing
