#pragma once

#include <gtest/gtest.h>

#include "party/BlockCodec.h"
#include "party/StateFile.h"
#include "tests/support/RecordingBusyPointer.h"
#include "tests/support/TempFile.h"

namespace brindlemoor::testing {

// A party whose every record differs from an all-zero one, so a table that
// was cleared or replaced is easy to tell apart.
inline PartyTable distinctParty() {
    PartyTable party;
    for (int n = 1; n <= kMemberCount; ++n) {
        party(n).Level = static_cast<std::uint8_t>(n);
        party(n).ExpP = 1000 * n;
        party(n).Reserved4.fill(static_cast<std::uint8_t>(0xA0 + n));
    }
    return party;
}

// The bytes outside the block of two files, compared as the longer file's
// length would have them (missing bytes count as zero).
inline void expectSameOutsideBlock(const Bytes& before, const Bytes& after) {
    const std::size_t end = static_cast<std::size_t>(kBlockOffset) + kBlockSize;
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (i >= static_cast<std::size_t>(kBlockOffset) && i < end) continue;
        ASSERT_EQ(before[i], after[i]) << "byte " << i << " outside the block changed";
    }
}

inline Bytes blockOf(const Bytes& file) {
    Bytes block(kBlockSize, 0);
    for (std::size_t i = 0; i < kBlockSize; ++i) {
        const std::size_t at = static_cast<std::size_t>(kBlockOffset) + i;
        if (at < file.size()) block[i] = file[at];
    }
    return block;
}

class StateFileTest : public ::testing::Test {
  protected:
    TempDir dir;
    RecordingBusyPointer pointer;
    PartyTable party;

    void expectPointerRestored() const {
        EXPECT_EQ(pointer.depth, 0);
        EXPECT_FALSE(pointer.unbalanced);
        EXPECT_EQ(pointer.sets, pointer.restores);
    }
};

}  // namespace brindlemoor::testing
