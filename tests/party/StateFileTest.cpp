#include <sys/stat.h>

#include <filesystem>

#include "tests/party/StateFileFixture.h"

namespace brindlemoor::testing {
namespace {

using Process::LoadState;
using Process::SaveState;

constexpr std::size_t kTypicalStateSize = 270'000;
constexpr std::size_t kBlockEnd = static_cast<std::size_t>(kBlockOffset) + kBlockSize;

TEST_F(StateFileTest, LoadThenSaveReproducesARealSizedFileByteForByte) {
    const Bytes original = randomBytes(kTypicalStateSize, 42);
    const std::string name = dir.write("game.zs1", original);

    LoadState(party, name, pointer);
    EXPECT_EQ(encodeBlock(party), encodeBlock(decodeBlock(blockOf(original))));
    SaveState(party, name, pointer);

    EXPECT_EQ(readAll(name), original);
    expectPointerRestored();
}

TEST_F(StateFileTest, SaveChangesTheBlockAndNoOtherByte) {
    const Bytes original = randomBytes(kTypicalStateSize, 43);
    const std::string name = dir.write("game.zst", original);
    LoadState(party, name, pointer);

    party(2).Level = 99;
    party(4).PPL = 1234;
    party(1).Reserved2[0] ^= 0xFF;  // even opaque bytes go out as held
    SaveState(party, name, pointer);

    const Bytes after = readAll(name);
    ASSERT_EQ(after.size(), original.size());
    expectSameOutsideBlock(original, after);
    const BlockBytes expected = encodeBlock(party);
    EXPECT_EQ(blockOf(after), Bytes(expected.begin(), expected.end()));
    EXPECT_EQ(party(2).Level, 99);  // the read-back returns what was written
    EXPECT_EQ(party(4).PPL, 1234);
}

// Files that end before, at, inside, exactly at the end of, and beyond the block.
class FileLengthTest : public StateFileTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FileLengthTest, LoadReadsWhatTheFileHasAndZeroElsewhere) {
    const Bytes original = randomBytes(GetParam(), 44);
    party = distinctParty();
    LoadState(party, dir.write("short.zs1", original), pointer);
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
    EXPECT_EQ(after.size(), std::max(original.size(), kBlockEnd));
    for (std::size_t i = 0; i < static_cast<std::size_t>(kBlockOffset); ++i) {
        ASSERT_EQ(after[i], i < original.size() ? original[i] : 0) << "byte " << i;
    }
    expectSameOutsideBlock(original, after);
    const BlockBytes expected = encodeBlock(written);
    EXPECT_EQ(blockOf(after), Bytes(expected.begin(), expected.end()));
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
    struct Watch final : BusyPointer {
        RecordingBusyPointer& inner;
        explicit Watch(RecordingBusyPointer& p) : inner(p) {}
        void setBusy() override { inner.setBusy(); }
        void restore() override { inner.restore(); }
    } watch(pointer);
    LoadState(party, name, watch);
    EXPECT_EQ(pointer.sets, 1);
    SaveState(party, name, watch);
    EXPECT_EQ(pointer.sets, 3);  // the write, then the read-back
    expectPointerRestored();
}

TEST_F(StateFileTest, LoadOfALargeSparseFileReadsOnlyTheBlock) {
    const std::string name = (dir.path() / "sparse.zs1").string();
    dir.write("sparse.zs1", randomBytes(kBlockEnd, 47));
    std::filesystem::resize_file(name, std::uintmax_t{1} << 32);  // 4 GiB, all holes past the block
    LoadState(party, name, pointer);
    SaveState(party, name, pointer);
    EXPECT_EQ(std::filesystem::file_size(name), std::uintmax_t{1} << 32);
    const Bytes head = randomBytes(kBlockEnd, 47);
    EXPECT_EQ(party, decodeBlock(blockOf(head)));
}

}  // namespace
}  // namespace brindlemoor::testing
