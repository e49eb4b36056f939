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
using testing::innermost;
using testing::readStateFixture;

// Rewritten: a container a save writes whole around its data, its first bytes
// kept (a bsnes state file, a Mesen state).
enum class Kind { Plain, Gzip, Rzip, Rewritten };

struct Fixture {
    const char* file;
    Kind kind;
    std::size_t blockInData;  // in the innermost data, from tests/data/states/README.md
    const char* description;
};

const Fixture kFixtures[] = {
    {"snes9x-1.63.000", Kind::Gzip, 0x1A56A, "a Snes9x snapshot, gzip-compressed"},
    {"mednafen-1.29-snes_faust.mc0", Kind::Gzip, 0x33ACC,
     "a Mednafen state (snes_faust module), gzip-compressed"},
    {"mednafen-1.29-snes.mc0", Kind::Gzip, 0x33CDB,
     "a Mednafen state (snes module), gzip-compressed"},
    {"retroarch-1.14-snes9x.state", Kind::Plain, 0x1A57A,
     "a RetroArch state holding a Snes9x snapshot"},
    {"retroarch-1.14-snes9x-rzip.state", Kind::Rzip, 0x1A57A,
     "a RetroArch state holding a Snes9x snapshot, RZIP-compressed"},
    {"retroarch-1.14-bsnes-mercury-accuracy.state", Kind::Plain, 0xC486,
     "a RetroArch state holding a bsnes-mercury state (Accuracy profile)"},
    {"retroarch-1.14-bsnes-mercury-accuracy-save-ram-8k.state", Kind::Plain, 0xE486,
     "a RetroArch state holding a bsnes-mercury state (Accuracy profile)"},
    {"retroarch-1.14-bsnes-mercury-balanced.state", Kind::Plain, 0xC486,
     "a RetroArch state holding a bsnes-mercury state (Balanced profile)"},
    {"retroarch-1.14-bsnes-mercury-performance.state", Kind::Plain, 0xC486,
     "a RetroArch state holding a bsnes-mercury state (Performance profile)"},
    {"retroarch-1.14-bsnes-115.state", Kind::Plain, 0x9C67,
     "a RetroArch state holding a bsnes v115 state"},
    {"bsnes-115-slot-1.bst", Kind::Rewritten, 0x9C57, "a bsnes v115 state, in a bsnes state file"},
    {"mesen-2.1.1.mss", Kind::Rewritten, 0x9C17, "a Mesen 2 state"},
};

void PrintTo(const Fixture& fixture, std::ostream* out) {
    *out << fixture.file;
}

class RealState : public ::testing::TestWithParam<Fixture> {};

std::string fixtureName(const ::testing::TestParamInfo<Fixture>& info) {
    std::string name = info.param.file;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
    return name;
}

// The bytes a container's kind and header fields live in.
std::size_t containerHeadSize(Kind kind) {
    switch (kind) {
        case Kind::Gzip:
            return 10;  // magic, method, flags, time, extra flags, system
        case Kind::Rzip:
            return 20;  // magic, version, chunk size, total size
        case Kind::Rewritten:
            return 4;  // the magic: a state file's coded size follows
        case Kind::Plain:
            break;
    }
    return 8;
}

TEST_P(RealState, TheBlockIsTheCartridgesMarker) {
    const Fixture& f = GetParam();
    const ByteVector file = readStateFixture(f.file);
    ASSERT_TRUE(needsDecoding(std::span(file).first(kFormatHeadSize)));

    const DecodedState state = decodeState(file);
    EXPECT_EQ(state.block(), cartridgeMarker(1));
    EXPECT_EQ(state.description(), f.description);
    EXPECT_EQ(state.inPlace(), f.kind == Kind::Plain);
    if (f.kind == Kind::Plain) {
        EXPECT_EQ(state.blockFileOffset(), f.blockInData);
    }
}

TEST_P(RealState, ASaveChangesOnlyTheBlockAndKeepsTheContainer) {
    const Fixture& f = GetParam();
    const ByteVector file = readStateFixture(f.file);
    const BlockBytes edited = cartridgeMarker(2);

    const ByteVector saved = decodeState(file).withBlock(edited);

    // The container keeps its kind and every header field.
    const std::size_t head = containerHeadSize(f.kind);
    ASSERT_GE(saved.size(), head);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + head, saved.begin()));

    // Unpacked by zlib here, the data differs from the original only in the
    // 384 bytes where the cartridge's marker was.
    const ByteVector before = innermost(file);
    const ByteVector after = innermost(saved);
    ASSERT_EQ(after.size(), before.size());
    const auto blockStart = after.begin() + static_cast<std::ptrdiff_t>(f.blockInData);
    EXPECT_TRUE(std::equal(edited.begin(), edited.end(), blockStart));
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + f.blockInData, after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + f.blockInData + kBlockSize, before.end(),
                           blockStart + kBlockSize));
    if (f.kind == Kind::Plain) {
        EXPECT_EQ(saved.size(), file.size());
    }
}

TEST_P(RealState, ASavedStateDecodesAgainTheSameWay) {
    const Fixture& f = GetParam();
    const DecodedState first = decodeState(readStateFixture(f.file));
    const ByteVector saved = first.withBlock(cartridgeMarker(2));

    const DecodedState again = decodeState(saved);
    EXPECT_EQ(again.block(), cartridgeMarker(2));
    EXPECT_EQ(again.description(), first.description());
    EXPECT_EQ(again.withBlock(cartridgeMarker(2)), saved);  // the same input, the same bytes
    EXPECT_EQ(again.withBlock(cartridgeMarker(1)), first.withBlock(cartridgeMarker(1)));
}

INSTANTIATE_TEST_SUITE_P(StateFormat, RealState, ::testing::ValuesIn(kFixtures), fixtureName);

}  // namespace
}  // namespace brindlemoor
