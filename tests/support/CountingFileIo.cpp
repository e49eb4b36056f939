/*
 * Wraps another FileIo and records the offset and byte count of every read and write that moved at
 * least one byte, so tests can sum or inspect exactly which parts of a file were touched.
 */
#include "tests/support/CountingFileIo.h"

namespace brindlemoor::testing {

ssize_t CountingFileIo::pread(int fd, void* buffer, std::size_t count, std::int64_t offset) {
    const ssize_t done = ForwardingFileIo::pread(fd, buffer, count, offset);
    // Only positive results are logged: a zero return at end of file or a -1 error adds no
    // Transfer, so bytesRead counts real bytes.
    if (done > 0) reads.push_back({offset, done});
    return done;
}

ssize_t CountingFileIo::pwrite(int fd, const void* buffer, std::size_t count, std::int64_t offset) {
    const ssize_t done = ForwardingFileIo::pwrite(fd, buffer, count, offset);
    if (done > 0) writes.push_back({offset, done});
    return done;
}

std::int64_t CountingFileIo::total(const std::vector<Transfer>& transfers) {
    std::int64_t bytes = 0;
    for (const Transfer& transfer : transfers) bytes += transfer.bytes;
    return bytes;
}

}  // namespace brindlemoor::testing
