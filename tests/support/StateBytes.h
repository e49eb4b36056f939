#pragma once

#include <gtest/gtest.h>

#include "party/BlockCodec.h"
#include "tests/support/TempFile.h"

namespace brindlemoor::testing {

// The 384 bytes of a file at the block's offset; where the file ends before
// them, zeros, as a load reads them.
Bytes blockOf(const Bytes& file);

// The party as a save writes it into the block.
Bytes encodedBlock(const PartyTable& party);

// The file as a save of the party that went through leaves it: its own
// bytes, zeros from where a short file ended up to the block, and the block.
Bytes savedFile(const Bytes& before, const PartyTable& party);

// Whether part holds the first bytes of whole (all of them, if the lengths
// match); names the first byte that differs.
::testing::AssertionResult isStartOf(const Bytes& part, const Bytes& whole);

// Whether two files agree on every byte outside the block, a byte one of
// them doesn't reach counting as zero: a save may fill a short file's gap up
// to the block with zeros, and nothing else. Names the first byte that
// differs. Compare the lengths separately where they must match.
::testing::AssertionResult sameOutsideBlock(const Bytes& before, const Bytes& after);

}  // namespace brindlemoor::testing
