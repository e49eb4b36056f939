// A save's new content is checked before it may replace a state, unpacking
// only what was packed anew. The check accepts what withBlock gave and
// refuses any change to it: in the stream packed anew, in a chunk copied
// from the old file, in the trailer, or content packed from another block.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "party/formats/StateFormat.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/RealStates.h"

namespace brindlemoor::testing {
namespace {

// The compressions whose new content is checked against the old without a
// whole decode; bsnes's run-length code and Mesen's stream are decoded whole
// before a save, which the file tests cover.
std::vector<RealState> compressedStates() {
    std::vector<RealState> states;
    for (const RealState& state : realStates())
        if (state.container() == Container::Gzip || state.container() == Container::Rzip)
            states.push_back(state);
    return states;
}

class RepackCheckTest : public ::testing::TestWithParam<RealState> {
  protected:
    ByteVector original = readStateFixture(GetParam().file);
    DecodedState decoded = decodeState(original);
    BlockBytes block = cartridgeMarker(GetParam().marker == 2 ? 3 : 2);
    ByteVector packed = decoded.withBlock(block);

    // The first byte where packed differs from the original file: inside
    // what was packed anew.
    std::size_t firstNewByte() const {
        const auto [mine, theirs] = std::mismatch(packed.begin(), packed.end(), original.begin());
        return static_cast<std::size_t>(mine - packed.begin());
    }
};

TEST_P(RepackCheckTest, AcceptsWhatWithBlockGaveAsDecodingWouldReadIt) {
    const DecodedState checked = decoded.checkedWithBlock(packed, block);
    const DecodedState fresh = decodeState(packed);
    EXPECT_EQ(checked.block(), block);
    EXPECT_EQ(checked.description(), fresh.description());
    EXPECT_EQ(checked.blockFileOffset(), fresh.blockFileOffset());
    // What the check keeps packs the next save as a full decode would.
    const BlockBytes next = cartridgeMarker(1);
    EXPECT_EQ(checked.withBlock(next), fresh.withBlock(next));
}

TEST_P(RepackCheckTest, RefusesAnyChange) {
    struct Change {
        const char* what;
        std::function<void(ByteVector&)> make;
    };
    const std::size_t fresh = firstNewByte();
    ASSERT_LT(fresh + 8, packed.size());
    const std::vector<Change> changes{
        {"a byte of what was packed anew", [&](ByteVector& b) { b[fresh + 4] ^= 0x10; }},
        {"the last byte (a copied chunk, or the gzip length)",
         [](ByteVector& b) { b.back() ^= 0x01; }},
        {"a byte of the header", [](ByteVector& b) { b[3] ^= 0x01; }},
        {"one byte cut", [](ByteVector& b) { b.pop_back(); }},
        {"one byte added", [](ByteVector& b) { b.push_back(0); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ByteVector wrong = packed;
        change.make(wrong);
        EXPECT_THROW(decoded.checkedWithBlock(wrong, block), StateFormatError);
    }
    // Right bytes, but for another block than the one asked for.
    EXPECT_THROW(decoded.checkedWithBlock(packed, cartridgeMarker(GetParam().marker)),
                 StateFormatError);
}

TEST(RepackCheckRzipTest, RefusesAChangedChunkThatWasCopied) {
    const ByteVector original = readStateFixture("retroarch-1.14-snes9x-rzip.state");
    const DecodedState decoded = decodeState(original);
    const BlockBytes block = cartridgeMarker(2);
    ByteVector packed = decoded.withBlock(block);
    // The block's chunk comes first here; the last chunk is copied, its bytes
    // the same as the original's.
    ASSERT_TRUE(std::equal(packed.end() - 64, packed.end(), original.end() - 64));
    packed[packed.size() - 64] ^= 0x01;
    EXPECT_THROW(decoded.checkedWithBlock(packed, block), StateFormatError);
}

INSTANTIATE_TEST_SUITE_P(Compressed, RepackCheckTest, ::testing::ValuesIn(compressedStates()),
                         RealStateName());

}  // namespace
}  // namespace brindlemoor::testing
