#pragma once

#include <functional>
#include <string>
#include <vector>

#include "party/BusyPointer.h"
#include "party/FileIo.h"
#include "party/OpenState.h"
#include "party/Party.h"
#include "party/StateFileError.h"

namespace brindlemoor::Process {

// Reads the party block of fileName into Party. All or nothing: Party is
// replaced only when the read succeeded. A ZSNES state, and any file whose
// first bytes the format layer doesn't claim, is read at the block's offset:
// a file that ends inside or before the block reads as zero where it doesn't
// reach. Another emulator's state is decoded whole (party/formats), and one
// the format layer refuses is not read at all. The empty name does nothing.
// `entry` names the state inside an archive of several (a name ListStates
// gave), and is empty for every other file.
// Throws StateFileError; the busy pointer is restored on every path.
void LoadState(PartyTable& Party, const std::string& fileName, BusyPointer& pointer,
               FileIo& io = systemFileIo(), const std::string& entry = {});

// The states fileName holds when it is an archive of several, by the names
// the user chooses from, in the archive's order; empty for every other file.
// Throws StateFileError, as a Load would, for a file that can't be read or an
// archive the format layer refuses.
std::vector<std::string> ListStates(const std::string& fileName, BusyPointer& pointer,
                                    FileIo& io = systemFileIo());

// The same, and on success `opened` becomes what the next SaveState to the
// file needs, the entry included; on failure it stays as it was.
void LoadState(PartyTable& Party, OpenState& opened, const std::string& fileName,
               BusyPointer& pointer, FileIo& io = systemFileIo(), const std::string& entry = {});

// Writes Party as the file's party block, flushes it to the disk and reads it
// back into Party. A ZSNES state, an unknown file and an uncompressed state
// of another emulator get the 384 bytes in place and nothing else; a ZSNES or
// unknown file shorter than the block's offset gains a zero-filled gap. A
// compressed state is written whole to a new file that replaces it
// (ReplaceStateFile), once its new content has been decoded in memory and
// gives the block back. The file must already exist and be a regular file.
// The empty name does nothing. Throws StateFileError; on any failure Party
// keeps every edit. `entry` is the state of an archive that Load opened.
void SaveState(PartyTable& Party, const std::string& fileName, BusyPointer& pointer,
               FileIo& io = systemFileIo(), const std::string& entry = {});

// Asked, with the busy pointer off, when the block in the file is neither the
// one last read or written nor what the save would write: another program
// (the emulator, most often) saved a party there. True writes over it.
using ConfirmOverwrite = std::function<bool()>;

// The same to opened.FileName, and to opened.entry inside it. The file is read once: when its bytes
// are the ones `opened` kept, nothing is decoded; otherwise they are decoded once, for the check
// and the write. When the block on disk changed (see changedByOther) and confirmOverwrite is given,
// it is asked first; false ends the save with nothing written, and SaveState returns false. After
// the rename the file's bytes are compared with those written. On success `opened` holds what the
// file now holds. On a failure that may have written (mayHaveWritten), opened.diskBlock becomes
// what the disk then holds, where it can be read, so the next Save does not take it for another
// program's.
bool SaveState(PartyTable& Party, OpenState& opened, BusyPointer& pointer, FileIo& io,
               const ConfirmOverwrite& confirmOverwrite);

}  // namespace brindlemoor::Process
