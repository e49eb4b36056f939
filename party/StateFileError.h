#pragma once

#include <stdexcept>
#include <string>

namespace brindlemoor {

// The step of file access that failed.
enum class FileStep { Open, Read, Write, Flush, Close };

// A failed load or save: which file, which step, and the system's reason in
// words. what() is a complete sentence for a message box.
class StateFileError : public std::runtime_error {
  public:
    StateFileError(std::string fileName, FileStep step, std::string reason);

    const std::string& fileName() const { return fileName_; }
    FileStep step() const { return step_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string fileName_;
    FileStep step_;
    std::string reason_;
};

}  // namespace brindlemoor
