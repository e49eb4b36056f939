/*
 * Maps each FileIo call one-to-one onto the POSIX system call of the same name, and systemFileIo()
 * hands out one process-wide instance. Return values and errno pass through unchanged, so callers
 * see exactly what the system reported. The three fstat-based queries each stat the descriptor
 * afresh.
 */
#include "party/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace brindlemoor {
namespace {

class SystemFileIo final : public FileIo {
  public:
    int open(const char* path, int flags) override { return ::open(path, flags); }

    int checkRegular(int fd, bool* isRegular) override {
        struct stat info {};
        if (::fstat(fd, &info) != 0) return -1;
        *isRegular = S_ISREG(info.st_mode);
        return 0;
    }

    int fileSize(int fd, std::int64_t* size) override {
        struct stat info {};
        if (::fstat(fd, &info) != 0) return -1;
        *size = static_cast<std::int64_t>(info.st_size);
        return 0;
    }

    ssize_t pread(int fd, void* buffer, std::size_t count, std::int64_t offset) override {
        return ::pread(fd, buffer, count, static_cast<off_t>(offset));
    }

    ssize_t pwrite(int fd, const void* buffer, std::size_t count, std::int64_t offset) override {
        return ::pwrite(fd, buffer, count, static_cast<off_t>(offset));
    }

    int fsync(int fd) override { return ::fsync(fd); }
    int close(int fd) override { return ::close(fd); }

    int realPath(const char* path, std::string* resolved) override {
        char buffer[PATH_MAX];
        // realpath resolves every link and relative part, and fails for a missing file; that
        // failure is reported as -1 with errno left set.
        if (::realpath(path, buffer) == nullptr) return -1;
        *resolved = buffer;
        return 0;
    }

    int create(const char* path, int flags, mode_t mode) override {
        // With O_EXCL, an existing name makes open fail with EEXIST, so an existing file is never
        // reused or truncated.
        return ::open(path, flags | O_CREAT | O_EXCL, mode);
    }

    int permissions(int fd, FileAccess* access) override {
        struct stat info {};
        if (::fstat(fd, &info) != 0) return -1;
        *access = {info.st_uid, info.st_gid, static_cast<mode_t>(info.st_mode & 07777)};
        return 0;
    }

    int setPermissions(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    int setOwner(int fd, uid_t owner, gid_t group) override { return ::fchown(fd, owner, group); }
    int rename(const char* from, const char* to) override { return ::rename(from, to); }
    int unlink(const char* path) override { return ::unlink(path); }
};

}  // namespace

FileIo& systemFileIo() {
    // Built once on first use, thread-safely, and kept for the whole run.
    static SystemFileIo io;
    return io;
}

}  // namespace brindlemoor
