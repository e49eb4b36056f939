// Random blocks saved into every real state: each decodes again to exactly
// the block written, and the data unpacked by zlib here differs from the
// original only there. Random bytes pack worse than the cartridge's marker,
// so a save's output outgrows the original file's size.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "party/formats/StateFormat.h"
#include "tests/support/FormatFixtures.h"

namespace brindlemoor {
namespace {

using namespace testing;

class StateFormatRandomBlockTest : public ::testing::TestWithParam<RealState> {};

TEST_P(StateFormatRandomBlockTest, ComeBackExactlyAndChangeNothingElse) {
    const ByteVector file = readStateFixture(GetParam().file);
    const ByteVector before = innermost(file);
    const DecodedState state = decodeState(file);
    const auto at = static_cast<std::ptrdiff_t>(GetParam().block);

    std::mt19937 engine(0xB10C);
    for (int round = 0; round < 8; ++round) {
        BlockBytes block{};
        for (auto& b : block) b = static_cast<std::uint8_t>(engine());
        const ByteVector saved = state.withBlock(block);
        EXPECT_EQ(decodeState(saved).block(), block);

        ByteVector expected = before;
        std::copy(block.begin(), block.end(), expected.begin() + at);
        EXPECT_EQ(innermost(saved), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(StateFormat, StateFormatRandomBlockTest, ::testing::ValuesIn(realStates()),
                         RealStateName());

}  // namespace
}  // namespace brindlemoor
