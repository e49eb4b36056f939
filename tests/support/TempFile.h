#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brindlemoor::testing {

using Bytes = std::vector<std::uint8_t>;

// A private temporary folder, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file in the folder and returns its full name.
    std::string write(const std::string& name, const Bytes& bytes) const;

  private:
    std::filesystem::path path_;
};

Bytes readAll(const std::string& fileName);
// Makes a FIFO of that name and returns the name.
std::string makeFifo(const std::filesystem::path& at);
// Reproducible pseudo-random bytes.
Bytes randomBytes(std::size_t count, std::uint32_t seed);

}  // namespace brindlemoor::testing
