#pragma once

#include <cstdint>
#include <vector>

#include "party/FileIo.h"

namespace brindlemoor::testing {

// Passes each call on to another FileIo and keeps every piece of the file
// that a read or a write moved, so a test can tell exactly which bytes were
// touched.
class CountingFileIo final : public FileIo {
  public:
    struct Transfer {
        std::int64_t offset;
        std::int64_t bytes;
    };

    FileIo* inner = &systemFileIo();
    std::vector<Transfer> reads;
    std::vector<Transfer> writes;

    std::int64_t bytesRead() const { return total(reads); }
    std::int64_t bytesWritten() const { return total(writes); }

    int open(const char* path, int flags) override { return inner->open(path, flags); }
    int checkRegular(int fd, bool* isRegular) override {
        return inner->checkRegular(fd, isRegular);
    }
    ssize_t pread(int fd, void* buffer, std::size_t count, std::int64_t offset) override;
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, std::int64_t offset) override;
    int fsync(int fd) override { return inner->fsync(fd); }
    int close(int fd) override { return inner->close(fd); }
    int realPath(const char* path, std::string* resolved) override {
        return inner->realPath(path, resolved);
    }
    int create(const char* path, int flags, mode_t mode) override {
        return inner->create(path, flags, mode);
    }
    int permissions(int fd, mode_t* mode) override { return inner->permissions(fd, mode); }
    int setPermissions(int fd, mode_t mode) override { return inner->setPermissions(fd, mode); }
    int rename(const char* from, const char* to) override { return inner->rename(from, to); }
    int unlink(const char* path) override { return inner->unlink(path); }

  private:
    static std::int64_t total(const std::vector<Transfer>& transfers);
};

}  // namespace brindlemoor::testing
