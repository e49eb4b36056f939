#pragma once

#include <sys/types.h>  // ssize_t, on Windows too

#include <cstddef>
#include <cstdint>
#include <string>

namespace brindlemoor {

// The owner, group and permission bits (07777) of a file. Windows has no
// such ids: there a replace carries the state's security over itself.
struct FileAccess {
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t mode = 0;
};

// An owner or group for FileIo::setOwner that leaves that id as it is.
inline constexpr std::uint32_t kKeepId = static_cast<std::uint32_t>(-1);

// What a file is opened for.
enum class OpenFor {
    Reading,
    ReadingAndWriting,
    // Making the name path durable in its folder once a rename has put it
    // there: fsync() of what this opens does that.
    FlushingName,
};

// The handful of system calls the state file access uses, behind one seam so
// tests can make any of them fail. Each returns what the POSIX call returns
// and reports failure through errno, like the call it stands for; names are
// UTF-8. systemFileIo() is the POSIX calls on Linux and their Windows
// counterparts on Windows (chosen at build time).
class FileIo {
  public:
    virtual ~FileIo() = default;
    virtual int open(const char* path, OpenFor purpose) = 0;
    // Fills *isRegular; returns 0 or -1.
    virtual int checkRegular(int fd, bool* isRegular) = 0;
    // Fills *size with the file's length in bytes; returns 0 or -1.
    virtual int fileSize(int fd, std::int64_t* size) = 0;
    // Fewer bytes than asked where the file ends; 0 at or past its end.
    virtual ssize_t pread(int fd, void* buffer, std::size_t count, std::int64_t offset) = 0;
    virtual ssize_t pwrite(int fd, const void* buffer, std::size_t count, std::int64_t offset) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;

    // What replacing a whole file takes: the path a link leads to, a new file
    // that must not exist yet, the old file's permission bits, the rename
    // over the old one, and the removal of a new file that failed.
    // Fills *resolved with a name of the file itself, links followed: path
    // when it is no link (Linux), else the absolute path; returns 0 or -1.
    virtual int realPath(const char* path, std::string* resolved) = 0;
    // A new file for writing with these permission bits; EEXIST if the name is taken.
    virtual int create(const char* path, std::uint32_t mode) = 0;
    // Fills *access with the file's owner, group and permission bits;
    // returns 0 or -1.
    virtual int permissions(int fd, FileAccess* access) = 0;
    virtual int setPermissions(int fd, std::uint32_t mode) = 0;
    // fchown(fd, owner, group); kKeepId leaves that id as it is.
    virtual int setOwner(int fd, std::uint32_t owner, std::uint32_t group) = 0;
    // Puts from in place of to, which keeps its name (and links to it) intact
    // until the moment the new content takes it.
    virtual int rename(const char* from, const char* to) = 0;
    virtual int unlink(const char* path) = 0;
};

// The real system calls.
FileIo& systemFileIo();

// The system's reason for an errno a FileIo call left, in words:
// strerror's, and on Windows the system's own for the failures no errno names.
std::string systemErrorText(int error);

}  // namespace brindlemoor
