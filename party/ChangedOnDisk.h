#pragma once

#include "party/BlockCodec.h"

namespace brindlemoor {

// Whether a save that finds `onDisk` as the file's block would replace a
// party that something else (the emulator, most often) wrote there since the
// editor last read or wrote the file. `reference` is the block as read by the
// last Load or written by the last Save, taken before the window normalised
// anything; `toWrite` is what the save would write.
//
// The block counts as changed when it differs from `reference` and also from
// `toWrite`: a block that already holds exactly that loses nothing by being
// written again.
bool changedByOther(const BlockBytes& reference, const BlockBytes& onDisk,
                    const BlockBytes& toWrite);

}  // namespace brindlemoor
