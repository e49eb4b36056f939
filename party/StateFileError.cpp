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
        case FileStep::ReadBackDiffers:
            return "the block was written, but the file reads back differently";
        case FileStep::Format:
            return "";  // the reason is the whole clause
        case FileStep::CheckNewContent:
            return "its new content did not read back as the block it was given";
        case FileStep::CreateCopy:
            return "a new copy could not be created in its folder";
        case FileStep::WriteCopy:
            return "the new copy could not be written";
        case FileStep::FlushCopy:
            return "the new copy could not be flushed to the disk";
        case FileStep::KeepPermissions:
            return "the new copy could not be given the state's permissions";
        case FileStep::CloseCopy:
            return "the new copy could not be closed after writing";
        case FileStep::Replace:
            return "the new copy could not take the state's place";
        case FileStep::FlushFolder:
            return "the new copy took the state's place, but its folder could not be flushed to "
                   "the disk";
    }
    return "it could not be accessed";
}

// "Could not save "slot.zst": " -- the user's command and the file first.
std::string opening(FileCommand command, const std::string& fileName) {
    return std::string(command == FileCommand::Save ? "Could not save" : "Could not load") + " \"" +
           fileName + "\": ";
}

}  // namespace

namespace {

// What a failed step did to the state, for both questions below.
enum class StepEffect {
    NothingYet,      // it failed before any write: opening, reading, decoding
    StateUntouched,  // a new copy failed before it took the state's place
    MayHaveWritten,  // bytes may have reached the state
};

// One switch over every step with no default, so a new step can't go
// unclassified.
StepEffect effectOf(FileStep step) {
    switch (step) {
        case FileStep::Open:
        case FileStep::CheckType:
        case FileStep::Read:
        case FileStep::Format:
            return StepEffect::NothingYet;
        case FileStep::CheckNewContent:
        case FileStep::CreateCopy:
        case FileStep::WriteCopy:
        case FileStep::FlushCopy:
        case FileStep::KeepPermissions:
        case FileStep::CloseCopy:
        case FileStep::Replace:
            return StepEffect::StateUntouched;
        case FileStep::Write:
        case FileStep::Flush:
        case FileStep::Close:
        case FileStep::ReadBack:
        case FileStep::ReadBackDiffers:
        case FileStep::FlushFolder:  // the new copy is the state by then
            return StepEffect::MayHaveWritten;
    }
    return StepEffect::MayHaveWritten;
}

}  // namespace

bool leavesStateUntouched(FileStep step) {
    return effectOf(step) == StepEffect::StateUntouched;
}

bool mayHaveWritten(FileStep step) {
    return effectOf(step) == StepEffect::MayHaveWritten;
}

std::string failureMessage(FileCommand command, const std::string& fileName, FileStep step,
                           const std::string& reason) {
    // A refused format says what the file is in its own words.
    if (step == FileStep::Format) return opening(command, fileName) + reason + ".";
    std::string text = opening(command, fileName) + whatHappened(command, step);
    // The type check has no system reason: its sentence says it all.
    const bool hasReason = step != FileStep::CheckType && step != FileStep::ReadBackDiffers &&
                           step != FileStep::CheckNewContent;
    if (hasReason && !reason.empty()) text += " (" + reason + ")";
    if (leavesStateUntouched(step)) text += "; the state was left as it was";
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
