#include "party/StateFile.h"

#include <fcntl.h>

#include <cerrno>
#include <system_error>

#include "party/BlockCodec.h"

namespace brindlemoor::Process {
namespace {

[[noreturn]] void fail(FileCommand command, const std::string& fileName, FileStep step, int error) {
    throw StateFileError(command, fileName, step, std::generic_category().message(error));
}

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

// One open state file. It is closed on every way out; close() is there for
// the save, whose close can still report a lost write.
class OpenStateFile {
  public:
    OpenStateFile(FileIo& io, const std::string& fileName, FileCommand command)
        : io_(io), fileName_(fileName), command_(command), file_(io) {
        // O_NONBLOCK keeps a FIFO from blocking the open; it means nothing for
        // the regular files we go on to accept.
        const int accessMode = command == FileCommand::Save ? O_WRONLY : O_RDONLY;
        const int flags = accessMode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
        file_.fd = retryInterrupted([&] { return io_.open(fileName.c_str(), flags); });
        // A folder, a FIFO with no reader or a socket can't even be opened
        // for writing; say what it is rather than the system's puzzle.
        if (file_.fd < 0 && (errno == EISDIR || errno == ENXIO)) notRegular();
        if (file_.fd < 0) fail(command_, fileName_, FileStep::Open, errno);

        // Only a regular file: reading a FIFO could hang, writing a device is unsafe.
        bool isRegular = false;
        if (retryInterrupted([&] { return io_.checkRegular(file_.fd, &isRegular); }) != 0)
            fail(command_, fileName_, FileStep::Open, errno);
        if (!isRegular) notRegular();
    }

    // Reads up to the whole block; returns how many bytes the file had there.
    std::size_t readBlock(BlockBytes& block) {
        std::size_t done = 0;
        while (done < kBlockSize) {
            const ssize_t n = retryInterrupted([&] {
                return io_.pread(file_.fd, block.data() + done, kBlockSize - done,
                                 kBlockOffset + static_cast<std::int64_t>(done));
            });
            if (n < 0) fail(command_, fileName_, FileStep::Read, errno);
            if (n == 0) break;  // the file ends inside or before the block
            if (static_cast<std::size_t>(n) > kBlockSize - done)
                fail(command_, fileName_, FileStep::Read, EIO);
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    // Writes the block at its offset. A shorter file is extended, and the gap
    // up to the block reads as zero bytes.
    void writeBlock(const BlockBytes& block) {
        std::size_t done = 0;
        while (done < kBlockSize) {
            const ssize_t n = retryInterrupted([&] {
                return io_.pwrite(file_.fd, block.data() + done, kBlockSize - done,
                                  kBlockOffset + static_cast<std::int64_t>(done));
            });
            if (n < 0) fail(command_, fileName_, FileStep::Write, errno);
            if (n == 0 || static_cast<std::size_t>(n) > kBlockSize - done) {
                fail(command_, fileName_, FileStep::Write, EIO);
            }
            done += static_cast<std::size_t>(n);
        }
    }

    void flush() {
        if (retryInterrupted([&] { return io_.fsync(file_.fd); }) != 0)
            fail(command_, fileName_, FileStep::Flush, errno);
    }

    void close() {
        const int fd = file_.fd;
        file_.fd = -1;  // the descriptor is gone whatever close() says
        // EINTR from close on Linux still releases the descriptor, and the data
        // was already flushed, so only a real error counts.
        if (io_.close(fd) != 0 && errno != EINTR) fail(command_, fileName_, FileStep::Close, errno);
    }

  private:
    [[noreturn]] void notRegular() const {
        throw StateFileError(command_, fileName_, FileStep::CheckType, "not a regular file");
    }

    FileIo& io_;
    const std::string& fileName_;
    FileCommand command_;
    Descriptor file_;
};

}  // namespace

void LoadState(PartyTable& Party, const std::string& fileName, BusyPointer& pointer, FileIo& io) {
    if (fileName.empty()) return;
    BusyScope busy(pointer);
    PartyTable loaded;
    {
        OpenStateFile file(io, fileName, FileCommand::Load);
        BlockBytes block{};
        const std::size_t length = file.readBlock(block);
        loaded = decodeBlock(std::span<const std::uint8_t>(block.data(), length));
        // A failed close of a file only read from loses nothing, so it is not
        // reported; the destructor closes it.
    }
    Party = loaded;  // only a complete read replaces what the user has
}

void SaveState(PartyTable& Party, const std::string& fileName, BusyPointer& pointer, FileIo& io) {
    if (fileName.empty()) return;
    {
        BusyScope busy(pointer);
        OpenStateFile file(io, fileName, FileCommand::Save);
        file.writeBlock(encodeBlock(Party));
        file.flush();
        file.close();
    }
    // Read back what the disk now holds. The block is on the disk by now, so
    // a failure here must not read as if the save had not happened.
    try {
        LoadState(Party, fileName, pointer, io);
    } catch (const StateFileError& error) {
        throw StateFileError(FileCommand::Save, fileName, FileStep::ReadBack, error.reason());
    }
}

}  // namespace brindlemoor::Process
