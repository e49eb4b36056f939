#pragma once

#include <string>

#include "party/StateFile.h"

namespace brindlemoor::testing {

// The two commands that touch a state file.
enum class Command { Load, Save };

inline const char* commandName(Command command) {
    return command == Command::Load ? "Load" : "Save";
}

// Runs the command on the file as the window does.
inline void run(Command command, PartyTable& party, const std::string& fileName,
                BusyPointer& pointer, FileIo& io = systemFileIo()) {
    if (command == Command::Load) {
        Process::LoadState(party, fileName, pointer, io);
    } else {
        Process::SaveState(party, fileName, pointer, io);
    }
}

}  // namespace brindlemoor::testing
