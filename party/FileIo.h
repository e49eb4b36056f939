#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace brindlemoor {

// The handful of system calls the state file access uses, behind one seam so
// tests can make any of them fail. Each returns what the POSIX call returns
// and reports failure through errno, exactly like the call it stands for.
class FileIo {
  public:
    virtual ~FileIo() = default;
    virtual int open(const char* path, int flags) = 0;
    // Fills *isRegular; returns 0 or -1.
    virtual int checkRegular(int fd, bool* isRegular) = 0;
    virtual ssize_t pread(int fd, void* buffer, std::size_t count, std::int64_t offset) = 0;
    virtual ssize_t pwrite(int fd, const void* buffer, std::size_t count, std::int64_t offset) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
};

// The real system calls.
FileIo& systemFileIo();

}  // namespace brindlemoor
