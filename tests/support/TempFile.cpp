#include "tests/support/TempFile.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>
#include <random>
#include <stdexcept>

namespace brindlemoor::testing {

// A new folder under a name nobody has (create_directory makes it or finds
// it taken), private enough for tests on Linux and Windows alike.
TempDir::TempDir() {
    static std::random_device seed;
    std::mt19937_64 random(seed());
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = base / ("brindlemoor-" + std::to_string(random() % 1'000'000'000u));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("could not make a temporary folder in " + base.string());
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

// Windows has no FIFOs: the tests that need one are built for Linux only.
std::string makeFifo(const std::filesystem::path& at) {
#ifndef _WIN32
    if (::mkfifo(at.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed for " + at.string());
    return at.string();
#else
    throw std::runtime_error("no FIFO can be made on Windows: " + at.string());
#endif
}

Bytes randomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 engine(seed);
    Bytes bytes(count);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(engine() & 0xFF);
    return bytes;
}

}  // namespace brindlemoor::testing
