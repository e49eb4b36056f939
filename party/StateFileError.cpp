#include "party/StateFileError.h"

namespace brindlemoor {

namespace {

// What went wrong at a step, said of the file.
std::string whatHappened(FileCommand command, FileStep step) {
    switch (step) {
        case FileStep::Open:
            return command == FileCommand::Save ? "it could not be opened for writing"
                                                : "it could not be opened";
        case FileStep::CheckType:
            return "it is not a regular file";
        case FileStep::Read:
            return "it could not be read";
        case FileStep::Write:
            return "the block could not be written";
        case FileStep::Flush:
            return "the block could not be flushed to the disk";
        case FileStep::Close:
            return "it could not be closed after writing";
        case FileStep::ReadBack:
            return "the block was written but could not be read back";
    }
    return "it could not be accessed";
}

// "Could not save "slot.zst": " -- the user's command and the file first.
std::string opening(FileCommand command, const std::string& fileName) {
    return std::string(command == FileCommand::Save ? "Could not save" : "Could not load") + " \"" +
           fileName + "\": ";
}

}  // namespace

std::string failureMessage(FileCommand command, const std::string& fileName, FileStep step,
                           const std::string& reason) {
    std::string text = opening(command, fileName) + whatHappened(command, step);
    // The type check has no system reason: its sentence says it all.
    if (step != FileStep::CheckType && !reason.empty()) text += " (" + reason + ")";
    return text + ".";
}

std::string failureMessage(FileCommand command, const std::string& fileName,
                           const std::exception& error) {
    if (const auto* stateError = dynamic_cast<const StateFileError*>(&error)) {
        return stateError->what();
    }
    return opening(command, fileName) + error.what() + ".";
}

StateFileError::StateFileError(FileCommand command, std::string fileName, FileStep step,
                               std::string reason)
    : std::runtime_error(failureMessage(command, fileName, step, reason)),
      command_(command),
      fileName_(std::move(fileName)),
      step_(step),
      reason_(std::move(reason)) {}

}  // namespace brindlemoor
