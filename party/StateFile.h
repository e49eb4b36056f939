#pragma once

#include <string>

#include "party/BusyPointer.h"
#include "party/FileIo.h"
#include "party/Party.h"
#include "party/StateFileError.h"

namespace brindlemoor::Process {

// Reads the party block of fileName into Party. All or nothing: Party is
// replaced only when the read succeeded. A file that ends inside or before
// the block reads as zero where it doesn't reach. The empty name does nothing.
// Throws StateFileError; the busy pointer is restored on every path.
void LoadState(PartyTable& Party, const std::string& fileName, BusyPointer& pointer,
               FileIo& io = systemFileIo());

// Writes Party at the block's offset (384 bytes, nothing else), flushes it to
// the disk and reads it back into Party. A file shorter than the block's
// offset gains a zero-filled gap. The file must already exist and be a
// regular file. The empty name does nothing. Throws StateFileError; on a
// failure before the read-back Party keeps every edit.
void SaveState(PartyTable& Party, const std::string& fileName, BusyPointer& pointer,
               FileIo& io = systemFileIo());

}  // namespace brindlemoor::Process
