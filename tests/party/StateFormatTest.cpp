// Real states of each emulator: the block is found where the cartridge wrote
// its marker, and a save changes those 384 bytes and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "party/formats/StateFormat.h"
#include "tests/support/FormatFixtures.h"

namespace brindlemoor {
namespace {

using testing::ByteVector;
using testing::cartridgeMarker;
using testing::Container;
using testing::innermost;
using testing::readStateFixture;
using testing::realStates;

class StateFormatTest : public ::testing::TestWithParam<testing::RealState> {};

// The bytes a container's kind and header fields live in.
std::size_t containerHeadSize(Container container) {
    switch (container) {
        case Container::Gzip:
            return 10;  // magic, method, flags, time, extra flags, system
        case Container::Rzip:
            return 20;  // magic, version, chunk size, total size
        case Container::BsnesStateFile:
        case Container::BsnesArchive:
        case Container::Mesen:
            return 4;  // the magic: a state file's coded size follows it
        case Container::Plain:
            break;
    }
    return 8;
}

TEST_P(StateFormatTest, TheBlockIsTheCartridgesMarker) {
    const testing::RealState& s = GetParam();
    const ByteVector file = readStateFixture(s.file);
    ASSERT_TRUE(needsDecoding(std::span(file).first(kFormatHeadSize)));
    ASSERT_EQ(testing::containerOf(file), s.container()) << "the manifest's first layer";

    const DecodedState state = decodeState(file);
    EXPECT_EQ(state.block(), cartridgeMarker(s.marker));
    EXPECT_EQ(state.description(), s.description);
    EXPECT_EQ(state.inPlace(), s.container() == Container::Plain);
    if (s.container() == Container::Plain) {
        EXPECT_EQ(state.blockFileOffset(), s.block);
    }
}

TEST_P(StateFormatTest, ASaveChangesOnlyTheBlockAndKeepsTheContainer) {
    const testing::RealState& s = GetParam();
    const ByteVector file = readStateFixture(s.file);
    const BlockBytes edited = cartridgeMarker(2);

    const ByteVector saved = decodeState(file).withBlock(edited);

    // The container keeps its kind and every header field.
    const std::size_t head = containerHeadSize(s.container());
    ASSERT_GE(saved.size(), head);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + head, saved.begin()));

    // Unpacked by zlib here, the data differs from the original only in the
    // 384 bytes where the cartridge's marker was.
    const ByteVector before = innermost(file);
    const ByteVector after = innermost(saved);
    ASSERT_EQ(after.size(), before.size());
    const auto blockStart = after.begin() + static_cast<std::ptrdiff_t>(s.block);
    EXPECT_TRUE(std::equal(edited.begin(), edited.end(), blockStart));
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + s.block, after.begin()));
    EXPECT_TRUE(
        std::equal(before.begin() + s.block + kBlockSize, before.end(), blockStart + kBlockSize));
    if (s.container() == Container::Plain) {
        EXPECT_EQ(saved.size(), file.size());
    }
}

TEST_P(StateFormatTest, ASavedStateDecodesAgainTheSameWay) {
    const DecodedState first = decodeState(readStateFixture(GetParam().file));
    const ByteVector saved = first.withBlock(cartridgeMarker(2));

    const DecodedState again = decodeState(saved);
    EXPECT_EQ(again.block(), cartridgeMarker(2));
    EXPECT_EQ(again.description(), first.description());
    EXPECT_EQ(again.withBlock(cartridgeMarker(2)), saved);  // the same input, the same bytes
    EXPECT_EQ(again.withBlock(cartridgeMarker(1)), first.withBlock(cartridgeMarker(1)));
}

INSTANTIATE_TEST_SUITE_P(StateFormat, StateFormatTest, ::testing::ValuesIn(realStates()),
                         testing::RealStateName());

}  // namespace
}  // namespace brindlemoor
