/*
 * Lets exactly one chosen file step fail with a chosen errno, or return short, while every other
 * call goes to the base class. Each step keeps its own 1-based call counter, and failFromCall and
 * failTimes choose which of that step's calls fail. openCount counts descriptors that open and
 * create actually returned, and closeCount counts every close, failed ones included. Comparing the
 * two shows whether each descriptor was closed.
 */
#include "tests/support/FaultyFileIo.h"

#include <cerrno>

namespace brindlemoor::testing {

// With failFromCall 3 and failTimes 2, calls 3 and 4 fail and call 5 succeeds again; the default
// failTimes keeps failing from failFromCall on.
bool FaultyFileIo::inFaultWindow(int calls) const {
    return calls >= failFromCall && calls - failFromCall < failTimes;
}

// The counter goes up before the check and also when another step is the faulty one, so
// failFromCall always counts calls of this step alone.
bool FaultyFileIo::failsNow(Fault step, int& calls) {
    ++calls;
    return fault == step && inFaultWindow(calls);
}

int FaultyFileIo::open(const char* path, OpenFor purpose) {
    if (failsNow(Fault::Open, openCalls_)) {
        errno = error;
        return -1;
    }
    const int fd = ForwardingFileIo::open(path, purpose);
    // Only a descriptor that was really returned counts as open; an injected or real failure
    // leaves opens_ unchanged.
    if (fd >= 0) ++opens_;
    return fd;
}

int FaultyFileIo::checkRegular(int fd, bool* isRegular) {
    if (failsNow(Fault::CheckRegular, checks_)) {
        errno = error;
        return -1;
    }
    return ForwardingFileIo::checkRegular(fd, isRegular);
}

int FaultyFileIo::fileSize(int fd, std::int64_t* size) {
    if (failsNow(Fault::FileSize, sizes_)) {
        errno = error;
        return -1;
    }
    return ForwardingFileIo::fileSize(fd, size);
}

// A short piece of the request, then the error on the next call: the
// transfer can never complete.
ssize_t FaultyFileIo::pread(int fd, void* buffer, std::size_t count, std::int64_t offset) {
    ++reads_;
    if (inFaultWindow(reads_)) {
        // Read fails every call in the window. ShortRead lets the first call in the window
        // through, capped at 10 bytes, and fails the calls after it. With failFromCall 1, a
        // 4096-byte request gets at most 10 bytes, and the retry gets -1.
        if (fault == Fault::Read || (fault == Fault::ShortRead && reads_ > failFromCall)) {
            errno = error;
            return -1;
        }
        if (fault == Fault::ShortRead) count = count < 10 ? count : 10;
    }
    return ForwardingFileIo::pread(fd, buffer, count, offset);
}

ssize_t FaultyFileIo::pwrite(int fd, const void* buffer, std::size_t count, std::int64_t offset) {
    ++writes_;
    if (inFaultWindow(writes_)) {
        if (fault == Fault::Write || (fault == Fault::ShortWrite && writes_ > failFromCall)) {
            errno = error;
            return -1;
        }
        if (fault == Fault::ShortWrite) count = count < 10 ? count : 10;
    }
    return ForwardingFileIo::pwrite(fd, buffer, count, offset);
}

int FaultyFileIo::fsync(int fd) {
    if (failsNow(Fault::Flush, flushes_)) {
        errno = error;
        return -1;
    }
    return ForwardingFileIo::fsync(fd);
}

int FaultyFileIo::close(int fd) {
    // The count is taken before closing so that a failing close still counts toward closeCount.
    const bool fails = failsNow(Fault::Close, closes_);
    ForwardingFileIo::close(fd);  // the descriptor goes either way, as on Linux
    if (fails) {
        errno = error;
        return -1;
    }
    return 0;
}

int FaultyFileIo::realPath(const char* path, std::string* resolved) {
    if (failsNow(Fault::RealPath, realPaths_)) {
        errno = error;
        return -1;
    }
    return ForwardingFileIo::realPath(path, resolved);
}

int FaultyFileIo::create(const char* path, std::uint32_t mode) {
    if (failsNow(Fault::Create, creates_)) {
        errno = error;
        return -1;
    }
    const int fd = ForwardingFileIo::create(path, mode);
    if (fd >= 0) ++opens_;
    return fd;
}

int FaultyFileIo::permissions(int fd, FileAccess* access) {
    if (failsNow(Fault::Permissions, permissionReads_)) {
        errno = error;
        return -1;
    }
    return ForwardingFileIo::permissions(fd, access);
}

int FaultyFileIo::setPermissions(int fd, std::uint32_t mode) {
    if (failsNow(Fault::SetPermissions, permissionWrites_)) {
        errno = error;
        return -1;
    }
    return ForwardingFileIo::setPermissions(fd, mode);
}

int FaultyFileIo::rename(const char* from, const char* to) {
    if (failsNow(Fault::Rename, renames_)) {
        errno = error;
        return -1;
    }
    return ForwardingFileIo::rename(from, to);
}

int FaultyFileIo::unlink(const char* path) {
    if (failsNow(Fault::Unlink, unlinks_)) {
        errno = error;
        return -1;
    }
    return ForwardingFileIo::unlink(path);
}

}  // namespace brindlemoor::testing
