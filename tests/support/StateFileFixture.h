#pragma once

#include <gtest/gtest.h>

#include "party/BlockCodec.h"
#include "party/StateFile.h"
#include "tests/support/RecordingBusyPointer.h"
#include "tests/support/StateBytes.h"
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
