#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

#include "party/FileIo.h"

namespace brindlemoor::Process {

// Puts bytes in place of the state file fileName without ever leaving it half
// written: a new file in the same folder gets the bytes, the state's owner and
// group (as far as the system lets this user give them) and its permission
// bits, is flushed, and is renamed over the state; then the folder is flushed. A link is followed,
// so its target is replaced and the link stays. On a failure before the rename the state is
// untouched and the new file is removed. Throws StateFileError (command Save).
void ReplaceStateFile(const std::string& fileName, std::span<const std::uint8_t> bytes,
                      const FileAccess& access, FileIo& io);

}  // namespace brindlemoor::Process
