#pragma once

#include <optional>
#include <string>

#include "party/BlockCodec.h"
#include "party/BusyPointer.h"
#include "party/FileIo.h"
#include "party/Party.h"

namespace brindlemoor {

// The party block fileName holds now, read the way Load reads it; nothing
// when the file can't be read. The codec keeps every byte of the block, so
// these are the bytes on the disk. The busy pointer is set only while the
// file is read. `entry` is the state of an archive that Load opened.
std::optional<BlockBytes> BlockOnDisk(const std::string& fileName, BusyPointer& pointer,
                                      FileIo& io = systemFileIo(), const std::string& entry = {});

// Whether a save of Party to fileName would replace a party that something
// else (the emulator, most often) wrote there since the editor last read or
// wrote the file. `reference` is the block as read by the last Load or
// written by the last Save, taken before the window normalised anything.
//
// The block counts as changed when it differs from `reference` and also from
// what saving Party would write: a block that already holds exactly that
// loses nothing by being written again. A file that can't be read counts as
// unchanged, so the save goes ahead and reports the failure in its own words.
bool PartyChangedOnDisk(const BlockBytes& reference, const PartyTable& Party,
                        const std::string& fileName, BusyPointer& pointer,
                        FileIo& io = systemFileIo(), const std::string& entry = {});

}  // namespace brindlemoor
