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

// Where the writes to a descriptor are reported: the user's command and file,
// and the steps a failed write, flush or close count as. A state written in
// place and the new copy of a state written whole differ only in these.
struct WriteSteps {
    FileStep write;
    FileStep flush;
    FileStep close;
};
inline constexpr WriteSteps kStateWrites{FileStep::Write, FileStep::Flush, FileStep::Close};
inline constexpr WriteSteps kCopyWrites{FileStep::WriteCopy, FileStep::FlushCopy,
                                        FileStep::CloseCopy};

// Writing through an open descriptor: all of the bytes, then fsync, then a
// close that can still report a lost write.
class DescriptorWriter {
  public:
    DescriptorWriter(Descriptor& file, FileCommand command, const std::string& fileName,
                     WriteSteps steps)
        : file_(file), command_(command), fileName_(fileName), steps_(steps) {}

    // Writes all of bytes at offset. A shorter file is extended, and any gap
    // reads as zero bytes.
    void writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes);
    void flush();
    void close();

  private:
    [[noreturn]] void fail(FileStep step, int error) const;

    Descriptor& file_;
    FileCommand command_;
    const std::string& fileName_;
    WriteSteps steps_;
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
    // The buffer is sized from the file's length, so a small file costs little.
    std::vector<std::uint8_t> readAll(std::size_t limit);

    // The file's owner, group and permission bits.
    FileAccess permissions();

    // The state's own writes (a save opens it for reading and writing).
    void writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
        writer_.writeAt(offset, bytes);
    }
    void flush() { writer_.flush(); }
    void close() { writer_.close(); }

  private:
    [[noreturn]] void fail(FileStep step, int error) const;

    FileIo& io_;
    const std::string& fileName_;
    FileCommand command_;
    Descriptor file_;
    DescriptorWriter writer_{file_, command_, fileName_, kStateWrites};
};

}  // namespace brindlemoor::Process
