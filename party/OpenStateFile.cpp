#include "party/OpenStateFile.h"

#include <algorithm>
#include <cerrno>

namespace brindlemoor::Process {

void failStep(FileCommand command, const std::string& fileName, FileStep step, int error) {
    throw StateFileError(command, fileName, step, systemErrorText(error));
}

OpenStateFile::OpenStateFile(FileIo& io, const std::string& fileName, FileCommand command)
    : io_(io), fileName_(fileName), command_(command), file_(io) {
    const OpenFor purpose =
        command == FileCommand::Save ? OpenFor::ReadingAndWriting : OpenFor::Reading;
    file_.fd = retryInterrupted([&] { return io_.open(fileName.c_str(), purpose); });
    // A folder, a FIFO with no reader or a socket can't even be opened
    // for writing; say what it is rather than the system's puzzle.
    const auto notRegular = [&] {
        throw StateFileError(command_, fileName_, FileStep::CheckType, "not a regular file");
    };
    if (file_.fd < 0 && (errno == EISDIR || errno == ENXIO)) notRegular();
    if (file_.fd < 0) fail(FileStep::Open, errno);

    // Only a regular file: reading a FIFO could hang, writing a device is unsafe.
    bool isRegular = false;
    if (retryInterrupted([&] { return io_.checkRegular(file_.fd, &isRegular); }) != 0)
        fail(FileStep::Open, errno);
    if (!isRegular) notRegular();
}

std::size_t OpenStateFile::readAt(std::int64_t offset, std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const std::size_t wanted = buffer.size() - done;
        const ssize_t n = retryInterrupted([&] {
            return io_.pread(file_.fd, buffer.data() + done, wanted,
                             offset + static_cast<std::int64_t>(done));
        });
        if (n < 0) fail(FileStep::Read, errno);
        if (n == 0) break;  // the file ends here
        if (static_cast<std::size_t>(n) > wanted) fail(FileStep::Read, EIO);
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::vector<std::uint8_t> OpenStateFile::readAll(std::size_t limit) {
    const auto tooLarge = [&] {
        throw StateFileError(command_, fileName_, FileStep::Format,
                             "it is too large to be a save state");
    };
    std::int64_t size = 0;
    if (retryInterrupted([&] { return io_.fileSize(file_.fd, &size); }) != 0)
        fail(FileStep::Read, errno);
    if (size < 0 || static_cast<std::uint64_t>(size) > limit) tooLarge();

    // The length is where the file ended when asked; one byte more tells a
    // file that has grown since, which is then read on to its new end.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    std::size_t got = readAt(0, bytes);
    while (got == bytes.size() && bytes.size() <= limit) {
        const std::size_t start = bytes.size();
        bytes.resize(std::min(start * 2, limit + 1));
        got = start + readAt(static_cast<std::int64_t>(start), std::span(bytes).subspan(start));
    }
    if (got > limit) tooLarge();
    bytes.resize(got);
    return bytes;
}

FileAccess OpenStateFile::permissions() {
    FileAccess access;
    if (retryInterrupted([&] { return io_.permissions(file_.fd, &access); }) != 0)
        fail(FileStep::KeepPermissions, errno);
    return access;
}

void DescriptorWriter::writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
    FileIo& io = file_.io;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t wanted = bytes.size() - done;
        const ssize_t n = retryInterrupted([&] {
            return io.pwrite(file_.fd, bytes.data() + done, wanted,
                             offset + static_cast<std::int64_t>(done));
        });
        if (n < 0) fail(steps_.write, errno);
        if (n == 0 || static_cast<std::size_t>(n) > wanted) fail(steps_.write, EIO);
        done += static_cast<std::size_t>(n);
    }
}

void DescriptorWriter::flush() {
    if (retryInterrupted([&] { return file_.io.fsync(file_.fd); }) != 0) fail(steps_.flush, errno);
}

void DescriptorWriter::close() {
    const int fd = file_.fd;
    file_.fd = -1;  // the descriptor is gone whatever close() says
    // EINTR from close on Linux still releases the descriptor, and the data
    // was already flushed, so only a real error counts.
    if (file_.io.close(fd) != 0 && errno != EINTR) fail(steps_.close, errno);
}

void DescriptorWriter::fail(FileStep step, int error) const {
    failStep(command_, fileName_, step, error);
}

void OpenStateFile::fail(FileStep step, int error) const {
    failStep(command_, fileName_, step, error);
}

}  // namespace brindlemoor::Process
