#include "tests/support/TempFile.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace brindlemoor::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brindlemoor-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const Bytes& bytes) const {
    const std::string fileName = (path_ / name).string();
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("could not write fixture " + fileName);
    return fileName;
}

// In one piece: some tests read hundreds of megabytes, also unoptimised under
// the sanitizers.
Bytes readAll(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("could not read " + fileName);
    Bytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) throw std::runtime_error("could not read " + fileName);
    return bytes;
}

std::string makeFifo(const std::filesystem::path& at) {
    if (::mkfifo(at.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed for " + at.string());
    return at.string();
}

Bytes randomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 engine(seed);
    Bytes bytes(count);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(engine() & 0xFF);
    return bytes;
}

}  // namespace brindlemoor::testing
