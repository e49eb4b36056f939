#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "party/FileIo.h"
#include "party/StateFileError.h"

namespace brindlemoor::Process {

// Runs a system call again for as long as a signal interrupts it. Every
// step of file access goes through here except close, which must not be
// repeated.
template <typename SystemCall>
auto retryInterrupted(SystemCall call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

[[noreturn]] void failStep(FileCommand command, const std::string& fileName, FileStep step,
                           int error);

// Owns a descriptor, so it is closed even when a constructor throws.
struct Descriptor {
    FileIo& io;
    int fd = -1;

    explicit Descriptor(FileIo& owner) : io(owner) {}
    ~Descriptor() {
        if (fd >= 0) io.close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// One open state file, a regular one. It is closed on every way out; close()
// is there for a save, whose close can still report a lost write.
class OpenStateFile {
  public:
    // A load opens the file for reading only; a save for reading and writing,
    // since it must see which format it is about to write into.
    OpenStateFile(FileIo& io, const std::string& fileName, FileCommand command);

    // Reads up to buffer.size() bytes from offset; returns how many the file
    // had there (fewer where it ends).
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer);

    // The whole file, up to limit bytes; a longer file is refused as no state.
    std::vector<std::uint8_t> readAll(std::size_t limit);

    // Writes all of bytes at offset. A shorter file is extended, and any gap
    // reads as zero bytes.
    void writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes);

    // The file's owner, group and permission bits.
    FileAccess permissions();

    void flush();
    void close();

  private:
    [[noreturn]] void fail(FileStep step, int error) const;

    FileIo& io_;
    const std::string& fileName_;
    FileCommand command_;
    Descriptor file_;
};

}  // namespace brindlemoor::Process
