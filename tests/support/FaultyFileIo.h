#pragma once

#include <optional>

#include "party/StateFileError.h"
#include "tests/support/Errno.h"
#include "tests/support/ForwardingFileIo.h"

namespace brindlemoor::testing {

// The real system calls, except that one chosen step fails with a chosen
// errno (or comes up short), so every error path can be reached on demand.
class FaultyFileIo final : public ForwardingFileIo {
  public:
    enum class Fault {
        None,
        Open,
        CheckRegular,
        FileSize,
        Read,
        ShortRead,
        Write,
        ShortWrite,
        Flush,
        Close,
        // The calls that replace a whole file.
        RealPath,
        Create,
        Permissions,
        SetPermissions,
        Rename,
        Unlink,
    };

    Fault fault = Fault::None;
    int error = EIO;
    // Fail only from this call of the faulty step on (1 = the first call).
    int failFromCall = 1;
    // How many calls fail from there on (an interrupted call fails once).
    int failTimes = 1'000'000;

    int open(const char* path, OpenFor purpose) override;
    int checkRegular(int fd, bool* isRegular) override;
    int fileSize(int fd, std::int64_t* size) override;
    ssize_t pread(int fd, void* buffer, std::size_t count, std::int64_t offset) override;
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, std::int64_t offset) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int realPath(const char* path, std::string* resolved) override;
    int create(const char* path, std::uint32_t mode) override;
    int permissions(int fd, FileAccess* access) override;
    int setPermissions(int fd, std::uint32_t mode) override;
    int rename(const char* from, const char* to) override;
    int unlink(const char* path) override;

    int openCount() const { return opens_; }
    int closeCount() const { return closes_; }

  private:
    bool failsNow(Fault step, int& calls);
    bool inFaultWindow(int calls) const;

    int openCalls_ = 0, opens_ = 0, checks_ = 0, sizes_ = 0, reads_ = 0, writes_ = 0, flushes_ = 0,
        closes_ = 0;
    int realPaths_ = 0, creates_ = 0, permissionReads_ = 0, permissionWrites_ = 0, renames_ = 0,
        unlinks_ = 0;
};

}  // namespace brindlemoor::testing
