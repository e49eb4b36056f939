#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace brindlemoor {

// The user's command that touched the file.
enum class FileCommand { Load, Save };

// The step of file access that failed.
enum class FileStep {
    Open,
    CheckType,  // the name is not a regular file (a folder, a FIFO, a device)
    Read,
    Write,
    Flush,
    Close,
    ReadBack,         // a save wrote the block, then could not read it back
    ReadBackDiffers,  // ... and what it read back is not what it wrote
    Format,           // the format layer refused the file; the reason says what it is
    // A state that is rewritten whole goes to a new copy beside it first; a
    // failure at any of these steps leaves the state as it was.
    CheckNewContent,  // the new content, decoded in memory, does not give the block back
    CreateCopy,
    WriteCopy,
    FlushCopy,
    KeepPermissions,
    CloseCopy,
    Replace,
    FlushFolder,  // the copy has replaced the state; only the folder's entry may be lost
};

// Whether a failure at this step left the state file exactly as it was
// before the save began.
bool leavesStateUntouched(FileStep step);

// Whether a failed save may have left some of its bytes in the state file:
// the block on the disk is then no longer the one the last load read.
bool mayHaveWritten(FileStep step);

// A failed load or save: which command, which file, which step, and the
// system's reason in words. what() is the sentence the user reads.
class StateFileError : public std::runtime_error {
  public:
    StateFileError(FileCommand command, std::string fileName, FileStep step, std::string reason);

    FileCommand command() const { return command_; }
    const std::string& fileName() const { return fileName_; }
    FileStep step() const { return step_; }
    const std::string& reason() const { return reason_; }

  private:
    FileCommand command_;
    std::string fileName_;
    FileStep step_;
    std::string reason_;
};

// Every sentence the program shows about a failed load or save comes from
// here: the command, the file, then the step and the system's reason, as in
//   Could not save "slot.zst": it could not be opened for writing (Permission denied).
std::string failureMessage(FileCommand command, const std::string& fileName, FileStep step,
                           const std::string& reason);

// The same for any failure of a command: a StateFileError as above,
// anything else (out of memory, say) with its own description as the reason.
std::string failureMessage(FileCommand command, const std::string& fileName,
                           const std::exception& error);

}  // namespace brindlemoor
