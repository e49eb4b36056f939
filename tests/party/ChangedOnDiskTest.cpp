// Whether the block in a file changed since the editor last read or wrote it:
// the check Save makes before it writes.
#include <filesystem>
#include <functional>

#include "party/ChangedOnDisk.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/StateFileFixture.h"

namespace brindlemoor::testing {
namespace {

using Process::LoadState;
using Fault = FaultyFileIo::Fault;

constexpr std::size_t kFileSize = 50'000;
constexpr std::size_t kBlockStart = static_cast<std::size_t>(kBlockOffset);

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
    BlockBytes reference{};

    void load() {
        LoadState(party, name, pointer);
        reference = encodeBlock(party);
    }
};

TEST_P(ChangedOnDiskCases, AsksOnlyWhenTheBlockOnDiskDiffers) {
    load();
    party(2).Level = static_cast<std::uint8_t>(party(2).Level + 1);  // an edit in the window
    Bytes changed = original;
    GetParam().apply(changed);
    dir.write("game.zs1", changed);

    EXPECT_EQ(PartyChangedOnDisk(reference, party, name, pointer), GetParam().changed);
    EXPECT_EQ(readAll(name), changed);  // looking writes nothing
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

TEST_F(ChangedOnDiskTest, BlockOnDiskIsTheFilesBytesThereWithZerosPastItsEnd) {
    for (std::size_t size : {kFileSize, kBlockStart + 200, std::size_t{100}}) {
        SCOPED_TRACE(size);
        const Bytes file = randomBytes(size, 65);
        const std::optional<BlockBytes> block = BlockOnDisk(dir.write("game.zs1", file), pointer);
        ASSERT_TRUE(block);
        EXPECT_EQ(Bytes(block->begin(), block->end()), blockOf(file));
    }
    EXPECT_FALSE(BlockOnDisk((dir.path() / "gone.zs1").string(), pointer));
    expectPointerRestored();
}

TEST_F(ChangedOnDiskTest, ComparesWithTheBytesAsReadNotWithTheEditedParty) {
    // The window may have normalised the shown member: Party no longer
    // encodes to the file's bytes, yet the file itself did not change.
    const Bytes original = randomBytes(kFileSize, 62);
    const std::string name = dir.write("game.zs1", original);
    LoadState(party, name, pointer);
    const BlockBytes reference = encodeBlock(party);
    party(2).Offense2 = party(2).Offense;
    party(2).Level = 99;
    ASSERT_NE(encodeBlock(party), reference);

    EXPECT_FALSE(PartyChangedOnDisk(reference, party, name, pointer));
}

TEST_F(ChangedOnDiskTest, ABlockThatAlreadyHoldsWhatSaveWouldWriteIsNoChange) {
    // As after a save whose write reached the disk but whose flush failed:
    // writing the same bytes again replaces nothing.
    const Bytes original = randomBytes(kFileSize, 63);
    const std::string name = dir.write("game.zs1", original);
    LoadState(party, name, pointer);
    const BlockBytes reference = encodeBlock(party);
    party(4).PPL = 321;
    dir.write("game.zs1", savedFile(original, party));

    EXPECT_FALSE(PartyChangedOnDisk(reference, party, name, pointer));
}

TEST_F(ChangedOnDiskTest, AFileThatCannotBeReadCountsAsUnchanged) {
    // The save that follows reports the failure in its own words.
    const std::string name = dir.write("game.zs1", randomBytes(kFileSize, 64));
    LoadState(party, name, pointer);
    BlockBytes reference = encodeBlock(party);
    reference[0] ^= 1;  // were the file read, it would count as changed

    std::filesystem::remove(name);
    EXPECT_FALSE(PartyChangedOnDisk(reference, party, name, pointer));
    EXPECT_FALSE(std::filesystem::exists(name));  // looking creates nothing

    dir.write("game.zs1", randomBytes(kFileSize, 64));
    for (Fault fault : {Fault::Open, Fault::CheckRegular, Fault::Read}) {
        FaultyFileIo io;
        io.fault = fault;
        EXPECT_FALSE(PartyChangedOnDisk(reference, party, name, pointer, io));
    }
    EXPECT_FALSE(PartyChangedOnDisk(reference, party, dir.path().string(), pointer));
    expectPointerRestored();
}

TEST_F(ChangedOnDiskTest, NoFileNameLooksAtNothing) {
    EXPECT_FALSE(PartyChangedOnDisk(BlockBytes{}, party, "", pointer));
    EXPECT_TRUE(pointer.untouched());
}

}  // namespace
}  // namespace brindlemoor::testing
