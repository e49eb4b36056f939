// Every step of Load and Save made to fail with every reason a disk or the
// system can give, and once made to come up short: the failure names the
// file, the step and the reason, Party keeps what the user had, the busy
// pointer comes back, no descriptor stays open, and no byte outside the block
// changes. The same calls interrupted once, or cut short once, succeed.
// Names that fail without injection (missing, not a regular file) are in
// RealFileSystemTest.
#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include "tests/support/Command.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/StateFileFixture.h"

namespace brindlemoor::testing {
namespace {

using Process::LoadState;
using Process::SaveState;
using Fault = FaultyFileIo::Fault;

constexpr std::size_t kFileSize = 60'000;

struct Outcome {
    bool fails;
    FileStep step = FileStep::Open;
    bool blockWritten = false;  // the new block reached the file in full
};

// Which call the fault hits: the first (the save's own open, write, ...) or
// the second (for a save, the open of its read-back). Both commands read the
// file's first bytes before anything else, to tell its format; a load then
// reads the block, a save writes it and reads the file again.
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
            // The first read of a save comes before it writes; its second is
            // the read-back's.
            if (!save) return {true, FileStep::Read};
            return {true, call == 2 ? FileStep::ReadBack : FileStep::Read, call == 2};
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
        default:  // the calls that replace a whole file: never made for a ZSNES state
            break;
    }
    return {false, FileStep::Open, save};
}

struct MatrixCase {
    Command command;
    Fault fault;
    int error;
    int call;  // which call of the step fails
    // The step written out by hand, where a row states it: a check on
    // expectedOutcome, and a promise that the row fails.
    std::optional<FileStep> step = std::nullopt;
};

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
        default:
            break;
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
        case EMFILE:
            return "TooManyOpenFiles";
    }
    return std::to_string(error);
}

std::string caseName(const MatrixCase& c) {
    return commandName(c.command) + faultName(c.fault) + errnoName(c.error) +
           (c.call == 1 ? "" : "OnSecondCall");
}

void PrintTo(const MatrixCase& c, std::ostream* out) {
    *out << caseName(c);
}

constexpr Fault kEveryFault[] = {Fault::Open,  Fault::CheckRegular, Fault::Read,  Fault::ShortRead,
                                 Fault::Write, Fault::ShortWrite,   Fault::Flush, Fault::Close};

// Common failures with their step stated by hand. A row the matrix already
// has takes the stated step; the read-back that runs out of descriptors is a
// row of its own.
const MatrixCase kStatedSteps[] = {
    {Command::Load, Fault::Open, EACCES, 1, FileStep::Open},
    {Command::Load, Fault::CheckRegular, EIO, 1, FileStep::Open},
    {Command::Load, Fault::Read, EIO, 1, FileStep::Read},
    {Command::Load, Fault::ShortRead, EIO, 1, FileStep::Read},
    {Command::Save, Fault::Open, EACCES, 1, FileStep::Open},
    {Command::Save, Fault::Write, ENOSPC, 1, FileStep::Write},
    {Command::Save, Fault::ShortWrite, ENOSPC, 1, FileStep::Write},
    {Command::Save, Fault::Flush, EIO, 1, FileStep::Flush},
    {Command::Save, Fault::Close, EIO, 1, FileStep::Close},
    {Command::Save, Fault::Open, EMFILE, 2, FileStep::ReadBack},
    {Command::Save, Fault::Read, EIO, 1, FileStep::Read},
    {Command::Save, Fault::Read, EIO, 2, FileStep::ReadBack},
};

// Every command, step, reason and call, then the stated steps.
std::vector<MatrixCase> matrixCases() {
    std::vector<MatrixCase> cases;
    for (Command command : {Command::Load, Command::Save}) {
        for (Fault fault : kEveryFault) {
            for (int error : {ENOSPC, EACCES, EIO, EROFS, EDQUOT, EFBIG}) {
                for (int call : {1, 2}) cases.push_back({command, fault, error, call});
            }
        }
    }
    for (const MatrixCase& stated : kStatedSteps) {
        const auto same = std::find_if(cases.begin(), cases.end(), [&](const MatrixCase& c) {
            return c.command == stated.command && c.fault == stated.fault &&
                   c.error == stated.error && c.call == stated.call;
        });
        if (same != cases.end()) {
            same->step = stated.step;
        } else {
            cases.push_back(stated);
        }
    }
    return cases;
}

class FaultMatrixCases : public StateFileTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(FaultMatrixCases, FailureIsReportedAndNothingIsLost) {
    const auto [command, fault, error, call, statedStep] = GetParam();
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
        run(command, party, name, pointer, io);
        EXPECT_FALSE(outcome.fails || statedStep) << "the failure was not reported";
    } catch (const StateFileError& e) {
        ASSERT_TRUE(outcome.fails) << "unexpected failure: " << e.what();
        EXPECT_EQ(e.command(), command == Command::Load ? FileCommand::Load : FileCommand::Save);
        EXPECT_EQ(e.fileName(), name);
        EXPECT_EQ(e.step(), outcome.step);
        if (statedStep) {
            EXPECT_EQ(e.step(), *statedStep);
        }
        EXPECT_EQ(e.reason(), std::strerror(error));
        // The sentence the user reads, worded by failureMessage.
        EXPECT_EQ(std::string(e.what()),
                  failureMessage(e.command(), name, outcome.step, std::strerror(error)));
    }

    expectPointerRestored();
    EXPECT_EQ(io.openCount(), io.closeCount()) << "a descriptor was left open";
    const Bytes after = readAll(name);
    ASSERT_EQ(after.size(), original.size());
    EXPECT_TRUE(sameOutsideBlock(original, after));

    const Bytes newBlock = encodedBlock(edits);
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
        EXPECT_EQ(block, newBlock);
    } else {
        for (std::size_t i = 0; i < kBlockSize; ++i) {
            ASSERT_TRUE(block[i] == oldBlock[i] || block[i] == newBlock[i]) << "byte " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStepAndReason, FaultMatrixCases, ::testing::ValuesIn(matrixCases()),
                         [](const auto& info) { return caseName(info.param); });

// The tests of this file that need no parameter.
class FaultMatrixTest : public StateFileTest {};

// An interrupted call, or one that does only part of the transfer, is
// retried or continued, and the command succeeds as if nothing happened: a
// load and a save back through the same interrupted calls leave the file as
// it was, byte for byte.
TEST_F(FaultMatrixTest, AnInterruptedOrPartialStepIsCarriedThrough) {
    const Bytes original = randomBytes(kFileSize, 61);
    for (Fault fault : kEveryFault) {
        for (Command command : {Command::Load, Command::Save}) {
            SCOPED_TRACE(faultName(fault) + " on " + commandName(command));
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
                EXPECT_EQ(blockOf(readAll(name)), encodedBlock(distinctParty()));
                EXPECT_TRUE(sameOutsideBlock(original, readAll(name)));
            }
            EXPECT_EQ(io.openCount(), io.closeCount());
        }
        SCOPED_TRACE(faultName(fault) + " on a load, then a save of what it read");
        const std::string name = dir.write("game.zs1", original);
        FaultyFileIo io;
        io.fault = fault;
        io.error = EINTR;
        io.failTimes = 1;  // the first faulty call of either command
        EXPECT_NO_THROW(LoadState(party, name, pointer, io));
        EXPECT_NO_THROW(SaveState(party, name, pointer, io));
        EXPECT_EQ(readAll(name), original);
    }
    expectPointerRestored();
}

TEST_F(FaultMatrixTest, AFailedLoadAfterAGoodOneKeepsTheGoodParty) {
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

// After a failed save the edits are still there, and the next save, once the
// disk has room again, writes them.
TEST_F(FaultMatrixTest, ASaveAfterAFailedOneWritesTheEdits) {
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
    const Bytes after = readAll(name);
    EXPECT_EQ(blockOf(after), encodedBlock(edits));
    EXPECT_TRUE(sameOutsideBlock(original, after));
    expectPointerRestored();
}

// A short file whose save fails part way: its own bytes stay, what the save
// added is zeros up to the block and the new block's bytes.
TEST_F(FaultMatrixTest, AFailedSaveOfAShortFileKeepsItsBytes) {
    const Bytes original = randomBytes(1000, 63);
    const std::string name = dir.write("short.zs1", original);
    party = distinctParty();
    FaultyFileIo io;
    io.fault = Fault::ShortWrite;
    io.error = ENOSPC;
    EXPECT_THROW(SaveState(party, name, pointer, io), StateFileError);

    const Bytes after = readAll(name);
    ASSERT_LE(after.size(), static_cast<std::size_t>(kBlockOffset) + kBlockSize);
    EXPECT_TRUE(isStartOf(after, savedFile(original, distinctParty())));
    EXPECT_EQ(party, distinctParty());
    expectPointerRestored();
}

}  // namespace
}  // namespace brindlemoor::testing
