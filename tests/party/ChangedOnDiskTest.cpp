// Whether the block in a file changed since the editor last read or wrote it:
// the check Save makes before it writes, and the question it asks then.
#include <filesystem>
#include <functional>

#include "party/ChangedOnDisk.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/StateFileFixture.h"

namespace brindlemoor::testing {
namespace {

using Process::LoadState;
using Process::SaveState;
using Fault = FaultyFileIo::Fault;

constexpr std::size_t kFileSize = 50'000;
constexpr std::size_t kBlockStart = static_cast<std::size_t>(kBlockOffset);

// The overwrite question as a save asks it: counted, answered from `answer`,
// and asked only with the busy pointer off.
struct Question {
    RecordingBusyPointer& pointer;
    bool answer = false;
    int asked = 0;
    int askedWhileBusy = 0;

    Process::ConfirmOverwrite confirm() {
        return [this] {
            ++asked;
            if (pointer.depth != 0) ++askedWhileBusy;
            return answer;
        };
    }
};

struct DiskChange {
    const char* label;
    // Changes the file's bytes as another program might.
    std::function<void(Bytes&)> apply;
    bool changed;
};

class ChangedOnDiskCases : public StateFileTest, public ::testing::WithParamInterface<DiskChange> {
  protected:
    Bytes original = randomBytes(kFileSize, 61);
    std::string name = dir.write("game.zs1", original);
    OpenState opened;
    Question question{pointer};
};

TEST_P(ChangedOnDiskCases, AsksOnlyWhenTheBlockOnDiskDiffers) {
    LoadState(party, opened, name, pointer);
    party(2).Level = static_cast<std::uint8_t>(party(2).Level + 1);  // an edit in the window
    Bytes changed = original;
    GetParam().apply(changed);
    dir.write("game.zs1", changed);

    // Cancel: nothing is written, and the edits stay.
    const PartyTable edited = party;
    const bool saved = SaveState(party, opened, pointer, systemFileIo(), question.confirm());
    EXPECT_EQ(question.asked, GetParam().changed ? 1 : 0);
    EXPECT_EQ(question.askedWhileBusy, 0);
    EXPECT_EQ(saved, !GetParam().changed);
    if (GetParam().changed) {
        EXPECT_EQ(readAll(name), changed);  // looking writes nothing
        EXPECT_EQ(party, edited);
    } else {
        EXPECT_EQ(readAll(name), savedFile(changed, edited));
    }
    expectPointerRestored();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedOnDiskCases,
    ::testing::Values(
        DiskChange{"Untouched", [](Bytes&) {}, false},
        DiskChange{"FirstByteOfTheBlock", [](Bytes& b) { b[kBlockStart] ^= 1; }, true},
        DiskChange{"LastByteOfTheBlock", [](Bytes& b) { b[kBlockStart + kBlockSize - 1] ^= 0x80; },
                   true},
        DiskChange{"AnOpaqueByteOfMember3",
                   [](Bytes& b) { b[kBlockStart + 2 * kRecordSize + 80] ^= 0xFF; }, true},
        DiskChange{"ByteJustBeforeTheBlock", [](Bytes& b) { b[kBlockStart - 1] ^= 1; }, false},
        DiskChange{"ByteJustAfterTheBlock", [](Bytes& b) { b[kBlockStart + kBlockSize] ^= 1; },
                   false},
        DiskChange{"TailGrows", [](Bytes& b) { b.resize(b.size() + 4096, 7); }, false},
        // The block now reads as zeros where the file no longer reaches.
        DiskChange{"CutInsideTheBlock", [](Bytes& b) { b.resize(kBlockStart + 100); }, true}),
    [](const auto& info) { return std::string(info.param.label); });

// The tests of this file that need no parameter.
class ChangedOnDiskTest : public StateFileTest {};

TEST_F(ChangedOnDiskTest, ChangedByOtherIsADifferenceFromBothTheLastBlockSeenAndTheOneToWrite) {
    BlockBytes seen{};
    BlockBytes toWrite{};
    toWrite[5] = 1;
    BlockBytes other{};
    other[7] = 2;
    EXPECT_FALSE(changedByOther(seen, seen, toWrite));
    EXPECT_FALSE(changedByOther(seen, toWrite, toWrite));
    EXPECT_TRUE(changedByOther(seen, other, toWrite));
}

TEST_F(ChangedOnDiskTest, OverwriteReadsTheFileAfreshAndSavesOverTheOtherProgramsBlock) {
    const Bytes original = randomBytes(kFileSize, 66);
    const std::string name = dir.write("game.zs1", original);
    OpenState opened;
    LoadState(party, opened, name, pointer);
    party(1).Level = 42;
    Bytes changed = original;
    changed[kBlockStart + 10] ^= 0x55;
    Question question{pointer, true};
    // The other program writes again while the question is up.
    Process::ConfirmOverwrite confirm = [&] {
        changed[kBlockStart + kBlockSize + 5] ^= 0x11;
        dir.write("game.zs1", changed);
        return question.confirm()();
    };
    dir.write("game.zs1", changed);

    EXPECT_TRUE(SaveState(party, opened, pointer, systemFileIo(), confirm));
    EXPECT_EQ(question.asked, 1);
    EXPECT_EQ(readAll(name), savedFile(changed, party));
    EXPECT_EQ(opened.diskBlock, encodeBlock(party));
    expectPointerRestored();
}

TEST_F(ChangedOnDiskTest, ComparesWithTheBytesAsReadNotWithTheEditedParty) {
    // The window may have normalised the shown member: Party no longer
    // encodes to the file's bytes, yet the file itself did not change.
    const Bytes original = randomBytes(kFileSize, 62);
    const std::string name = dir.write("game.zs1", original);
    OpenState opened;
    LoadState(party, opened, name, pointer);
    EXPECT_EQ(opened.diskBlock, encodeBlock(party));
    party(2).Offense2 = party(2).Offense;
    party(2).Level = 99;
    ASSERT_NE(encodeBlock(party), opened.diskBlock);

    Question question{pointer};
    EXPECT_TRUE(SaveState(party, opened, pointer, systemFileIo(), question.confirm()));
    EXPECT_EQ(question.asked, 0);
}

TEST_F(ChangedOnDiskTest, ABlockThatAlreadyHoldsWhatSaveWouldWriteIsNoChange) {
    // As after a save whose write reached the disk but whose flush failed:
    // writing the same bytes again replaces nothing.
    const Bytes original = randomBytes(kFileSize, 63);
    const std::string name = dir.write("game.zs1", original);
    OpenState opened;
    LoadState(party, opened, name, pointer);
    party(4).PPL = 321;
    dir.write("game.zs1", savedFile(original, party));

    Question question{pointer};
    EXPECT_TRUE(SaveState(party, opened, pointer, systemFileIo(), question.confirm()));
    EXPECT_EQ(question.asked, 0);
}

TEST_F(ChangedOnDiskTest, AFileThatCannotBeReadIsTheSavesOwnFailureNotAQuestion) {
    const std::string name = dir.write("game.zs1", randomBytes(kFileSize, 64));
    OpenState opened;
    LoadState(party, opened, name, pointer);
    opened.diskBlock[0] ^= 1;  // were the file read, it would count as changed
    Question question{pointer, true};

    std::filesystem::remove(name);
    EXPECT_THROW(SaveState(party, opened, pointer, systemFileIo(), question.confirm()),
                 StateFileError);
    EXPECT_FALSE(std::filesystem::exists(name));  // looking creates nothing

    dir.write("game.zs1", randomBytes(kFileSize, 64));
    for (Fault fault : {Fault::Open, Fault::CheckRegular, Fault::Read}) {
        FaultyFileIo io;
        io.fault = fault;
        EXPECT_THROW(SaveState(party, opened, pointer, io, question.confirm()), StateFileError);
    }
    EXPECT_EQ(question.asked, 0);
    expectPointerRestored();
}

TEST_F(ChangedOnDiskTest, NoFileNameLooksAtNothing) {
    OpenState opened;
    Question question{pointer, true};
    EXPECT_FALSE(SaveState(party, opened, pointer, systemFileIo(), question.confirm()));
    EXPECT_EQ(question.asked, 0);
    EXPECT_TRUE(pointer.untouched());
}

}  // namespace
}  // namespace brindlemoor::testing
