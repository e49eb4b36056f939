#pragma once

#include <cstdint>

#include "party/Party.h"
#include "tests/support/TempFile.h"

namespace brindlemoor::testing {

// Four members with different, recognisable values. Member 2 has a Speed of
// 40 and a second copy of 35; member 4 holds values outside the boxes' ranges.
PartyTable sampleParty();

// A state file: noise around the block, with room after it.
Bytes stateFileBytes(const PartyTable& party, std::uint32_t seed = 7);

}  // namespace brindlemoor::testing
