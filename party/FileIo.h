#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace brindlemoor {

// The owner, group and permission bits (07777) of a file.
struct FileAccess {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
};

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

    // What replacing a whole file takes: the path a link leads to, a new file
    // that must not exist yet, the old file's permission bits, the rename
    // over the old one, and the removal of a new file that failed.
    // Fills *resolved with the absolute path, links followed; returns 0 or -1.
    virtual int realPath(const char* path, std::string* resolved) = 0;
    // open(path, flags | O_CREAT | O_EXCL, mode)
    virtual int create(const char* path, int flags, mode_t mode) = 0;
    // Fills *access with the file's owner, group and permission bits;
    // returns 0 or -1.
    virtual int permissions(int fd, FileAccess* access) = 0;
    virtual int setPermissions(int fd, mode_t mode) = 0;
    // fchown(fd, owner, group); -1 leaves that id as it is.
    virtual int setOwner(int fd, uid_t owner, gid_t group) = 0;
    virtual int rename(const char* from, const char* to) = 0;
    virtual int unlink(const char* path) = 0;
};

// The real system calls.
FileIo& systemFileIo();

}  // namespace brindlemoor
