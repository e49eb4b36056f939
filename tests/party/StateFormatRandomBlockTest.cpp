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

const char* const kStates[] = {
    "snes9x-1.63.000",
    "mednafen-1.29-snes_faust.mc0",
    "mednafen-1.29-snes.mc0",
    "retroarch-1.14-snes9x.state",
    "retroarch-1.14-snes9x-rzip.state",
    "retroarch-1.14-bsnes-mercury-accuracy-save-ram-8k.state",
    "retroarch-1.14-bsnes-115.state",
    "bsnes-115-slot-1.bst",
    "mesen-2.1.1.mss",
};

class RandomBlocks : public ::testing::TestWithParam<const char*> {};

TEST_P(RandomBlocks, ComeBackExactlyAndChangeNothingElse) {
    const ByteVector file = readStateFixture(GetParam());
    const ByteVector before = innermost(file);
    const DecodedState state = decodeState(file);
    const BlockBytes original = state.block();
    const auto found = std::search(before.begin(), before.end(), original.begin(), original.end());
    ASSERT_NE(found, before.end());
    const auto at = found - before.begin();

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

INSTANTIATE_TEST_SUITE_P(StateFormat, RandomBlocks, ::testing::ValuesIn(kStates),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace brindlemoor
