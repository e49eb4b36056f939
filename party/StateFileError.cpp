#include "StateFileError.h"

namespace brindlemoor {

namespace {

std::string describe(const std::string& fileName, FileStep step, const std::string& reason) {
    const char* verb = "access";
    switch (step) {
        case FileStep::Open:
            verb = "open";
            break;
        case FileStep::Read:
            verb = "read from";
            break;
        case FileStep::Write:
            verb = "write to";
            break;
        case FileStep::Flush:
            verb = "flush to disk";
            break;
        case FileStep::Close:
            verb = "close";
            break;
    }
    return "Could not " + std::string(verb) + " \"" + fileName + "\": " + reason + ".";
}

}  // namespace

StateFileError::StateFileError(std::string fileName, FileStep step, std::string reason)
    : std::runtime_error(describe(fileName, step, reason)),
      fileName_(std::move(fileName)),
      step_(step),
      reason_(std::move(reason)) {}

}  // namespace brindlemoor
