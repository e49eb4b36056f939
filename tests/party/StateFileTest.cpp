/*
 * Tests LoadState and SaveState on real files in the fixture's directory. A load decodes the
 * fixed-size block at kBlockOffset into the party table. A save encodes the table back into that
 * span, keeps every other byte, zero-pads a file that ends too early, and then reads the file back
 * into the table. Inputs come from seeded random bytes, so expected contents can be rebuilt with
 * randomBytes and blockOf. RecordingBusyPointer counts setBusy calls, and CountingFileIo lists
 * each read and write as offset and length, which shows exactly which parts of the file a call
 * touches.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "party/formats/StateFormat.h"
#include "tests/support/CountingFileIo.h"
#include "tests/support/StateFileFixture.h"

namespace brindlemoor::testing {
namespace {

using Process::LoadState;
using Process::SaveState;

// A realistic full-length file size; it is also the longest length FileLengthTest runs.
constexpr std::size_t kTypicalStateSize = 270'000;
// Offset one past the block's last byte; a file this long is the shortest that holds the whole
// block.
constexpr std::size_t kBlockEnd = static_cast<std::size_t>(kBlockOffset) + kBlockSize;

TEST_F(StateFileTest, LoadThenSaveReproducesARealSizedFileByteForByte) {
    const Bytes original = randomBytes(kTypicalStateSize, 42);
    const std::string name = dir.write("game.zs1", original);

    LoadState(party, name, pointer);
    // Compares encodings, so the load is judged by what a save would write, against the original
    // block decoded and then encoded again.
    EXPECT_EQ(encodeBlock(party), encodeBlock(decodeBlock(blockOf(original))));
    SaveState(party, name, pointer);

    // Random bytes rather than zeros make any byte the save moved or altered show up, block
    // included.
    EXPECT_EQ(readAll(name), original);
    expectPointerRestored();
}

TEST_F(StateFileTest, SaveChangesTheBlockAndNoOtherByte) {
    const Bytes original = randomBytes(kTypicalStateSize, 43);
    const std::string name = dir.write("game.zst", original);
    LoadState(party, name, pointer);

    // The edits touch different members and one opaque field, so a save that wrote only some
    // members or skipped reserved bytes fails the block check below.
    party(2).Level = 99;
    party(4).PPL = 1234;
    party(1).Reserved2[0] ^= 0xFF;  // even opaque bytes go out as held
    SaveState(party, name, pointer);

    const Bytes after = readAll(name);
    // A save into a file already long enough must keep its size; ASSERT stops before the byte
    // comparisons if it did not.
    ASSERT_EQ(after.size(), original.size());
    EXPECT_TRUE(sameOutsideBlock(original, after));
    EXPECT_EQ(blockOf(after), encodedBlock(party));
    EXPECT_EQ(party(2).Level, 99);  // the read-back returns what was written
    EXPECT_EQ(party(4).PPL, 1234);
}

// Files that end before, at, inside, exactly at the end of, and beyond the block.
class FileLengthTest : public StateFileTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FileLengthTest, LoadReadsWhatTheFileHasAndZeroElsewhere) {
    const Bytes original = randomBytes(GetParam(), 44);
    // Distinct values put in first mean a load that left any member unchanged would not match the
    // decoded block.
    party = distinctParty();
    LoadState(party, dir.write("short.zs1", original), pointer);
    // This expectation needs blockOf to treat block bytes past the file's end as zero; for length
    // 0 the whole table decodes from zeros.
    EXPECT_EQ(party, decodeBlock(blockOf(original)));
    expectPointerRestored();
}

TEST_P(FileLengthTest, SaveWritesTheBlockAndFillsAnyGapWithZeros) {
    const Bytes original = randomBytes(GetParam(), 45);
    const std::string name = dir.write("short.zs1", original);
    party = distinctParty();
    const PartyTable written = party;

    SaveState(party, name, pointer);

    const Bytes after = readAll(name);
    // A short file grows to exactly kBlockEnd and a longer one keeps its length; length 1000,
    // which ends before the block, gives kBlockEnd bytes.
    EXPECT_EQ(after.size(), std::max(original.size(), kBlockEnd));
    // With length 1000, bytes 0 to 999 must match the original and bytes 1000 up to kBlockOffset
    // must be 0.
    for (std::size_t i = 0; i < static_cast<std::size_t>(kBlockOffset); ++i) {
        ASSERT_EQ(after[i], i < original.size() ? original[i] : 0) << "byte " << i;
    }
    EXPECT_TRUE(sameOutsideBlock(original, after));
    EXPECT_EQ(blockOf(after), encodedBlock(written));
    EXPECT_EQ(party, written);
    expectPointerRestored();
}

INSTANTIATE_TEST_SUITE_P(Lengths, FileLengthTest,
                         ::testing::Values(0, 1000, static_cast<std::size_t>(kBlockOffset),
                                           static_cast<std::size_t>(kBlockOffset) + 1,
                                           static_cast<std::size_t>(kBlockOffset) + 200,
                                           kBlockEnd - 1, kBlockEnd, kBlockEnd + 1,
                                           kTypicalStateSize));

TEST_F(StateFileTest, ABlockEndingExactlyAtTheFileEndFillsAllFourMembers) {
    // Every byte is 0x11 and the file ends on the block's last byte, so a Reserved4 tail that
    // comes out 0 would mean bytes inside the file were taken as past its end.
    Bytes original(kBlockEnd, 0x11);
    LoadState(party, dir.write("exact.zs1", original), pointer);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(party(n).Reserved4.back(), 0x11) << n;
}

TEST_F(StateFileTest, TheEmptyNameDoesNothingAtAll) {
    party = distinctParty();
    LoadState(party, "", pointer);
    SaveState(party, "", pointer);
    EXPECT_EQ(party, distinctParty());
    EXPECT_TRUE(pointer.untouched());
}

TEST_F(StateFileTest, BusyPointerIsShownOnlyDuringFileAccess) {
    const std::string name = dir.write("game.zs1", randomBytes(kBlockEnd, 46));
    // Forwards each call to pointer, so the counts below are of calls made through the BusyPointer
    // interface.
    struct Watch final : BusyPointer {
        RecordingBusyPointer& inner;
        explicit Watch(RecordingBusyPointer& p) : inner(p) {}
        void setBusy() override { inner.setBusy(); }
        void restore() override { inner.restore(); }
    } watch(pointer);
    LoadState(party, name, watch);
    // A load shows the busy pointer once, around its single file access.
    EXPECT_EQ(pointer.sets, 1);
    SaveState(party, name, watch);
    EXPECT_EQ(pointer.sets, 3);  // the write, then the read-back
    expectPointerRestored();
}

// Whether the pieces a spy saw moved are the block, each exactly once, in
// order.
::testing::AssertionResult coverTheBlock(const std::vector<CountingFileIo::Transfer>& pieces) {
    // Each piece must start where the last one ended. With a block at 100 of 50 bytes, pieces
    // (100,30),(130,20) pass, but (100,30),(140,10) fail at 140 with 130 due. Gaps, overlaps,
    // reordering and repeats all fail.
    std::int64_t next = kBlockOffset;
    for (const CountingFileIo::Transfer& piece : pieces) {
        if (piece.offset != next) {
            return ::testing::AssertionFailure()
                   << "a piece at " << piece.offset << " where " << next << " was due";
        }
        next += piece.bytes;
    }
    // An empty list ends at kBlockOffset and fails, as do pieces that stop short of or run past
    // the block's end.
    if (next != kBlockOffset + static_cast<std::int64_t>(kBlockSize)) {
        return ::testing::AssertionFailure() << "the pieces end at " << next;
    }
    return ::testing::AssertionSuccess();
}

// A ZSNES state is read at two places only: its first bytes, which tell the
// format, and the block; whatever the file's size.
TEST_F(StateFileTest, LoadOfALargeSparseFileReadsOnlyItsHeadAndTheBlock) {
    const std::string name = (dir.path() / "sparse.zs1").string();
    dir.write("sparse.zs1", randomBytes(kBlockEnd, 47));
    std::filesystem::resize_file(name, std::uintmax_t{1} << 32);  // 4 GiB, all holes past the block
    constexpr auto kHead = static_cast<std::int64_t>(kFormatHeadSize);
    // The reads of the first bytes, taken out of the list.
    const auto headReads = [](std::vector<CountingFileIo::Transfer>& reads) {
        // std::erase_if returns the number of reads removed, so the head reads can be counted and
        // what remains must be block pieces only.
        return std::erase_if(reads,
                             [](const auto& r) { return r.offset == 0 && r.bytes == kHead; });
    };

    CountingFileIo load;
    LoadState(party, name, pointer, load);
    EXPECT_EQ(load.bytesRead(), kHead + static_cast<std::int64_t>(kBlockSize));
    EXPECT_EQ(headReads(load.reads), 1u);
    EXPECT_TRUE(coverTheBlock(load.reads));
    EXPECT_EQ(load.bytesWritten(), 0);

    // The save reads the head, writes the block, and reads back head and block.
    CountingFileIo save;
    SaveState(party, name, pointer, save);
    EXPECT_EQ(save.bytesWritten(), static_cast<std::int64_t>(kBlockSize));
    EXPECT_TRUE(coverTheBlock(save.writes));
    // Two head reads, before the write and for the read-back, plus one block read: the block is
    // not read before it is overwritten.
    EXPECT_EQ(save.bytesRead(), 2 * kHead + static_cast<std::int64_t>(kBlockSize));
    EXPECT_EQ(headReads(save.reads), 2u);
    EXPECT_TRUE(coverTheBlock(save.reads));

    // The save keeps the 4 GiB length and does not cut the file to kBlockEnd.
    EXPECT_EQ(std::filesystem::file_size(name), std::uintmax_t{1} << 32);
    // The same seed yields the same bytes, so the expected block is rebuilt here instead of read
    // from the 4 GiB file.
    const Bytes head = randomBytes(kBlockEnd, 47);
    EXPECT_EQ(party, decodeBlock(blockOf(head)));
}

}  // namespace
}  // namespace brindlemoor::testing
