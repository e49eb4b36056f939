#include "party/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace brindlemoor {
namespace {

// The folder that holds path: a rename into it is durable once it is flushed.
std::string folderOf(const char* path) {
    const std::string_view name(path);
    const auto slash = name.find_last_of('/');
    if (slash == std::string_view::npos) return ".";
    return slash == 0 ? "/" : std::string(name.substr(0, slash));
}

class SystemFileIo final : public FileIo {
  public:
    int open(const char* path, OpenFor purpose) override {
        switch (purpose) {
            case OpenFor::Reading:
            case OpenFor::ReadingAndWriting: {
                // O_NONBLOCK keeps a FIFO from blocking the open; it means
                // nothing for the regular files the editor goes on to accept.
                const int access = purpose == OpenFor::Reading ? O_RDONLY : O_RDWR;
                return ::open(path, access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
            }
            case OpenFor::FlushingName:
                return ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        errno = EINVAL;
        return -1;
    }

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
        // A name that is no link is the file's own: the copy goes beside it
        // and is renamed to it through the same folders, so one readlink
        // serves instead of one for every folder on the way.
        char link[1];
        if (::readlink(path, link, sizeof link) < 0 && errno == EINVAL) {
            *resolved = path;
            return 0;
        }
        char buffer[PATH_MAX];
        if (::realpath(path, buffer) == nullptr) return -1;
        *resolved = buffer;
        return 0;
    }

    int create(const char* path, std::uint32_t mode) override {
        return ::open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_CREAT | O_EXCL,
                      static_cast<mode_t>(mode));
    }

    int permissions(int fd, FileAccess* access) override {
        struct stat info {};
        if (::fstat(fd, &info) != 0) return -1;
        *access = {info.st_uid, info.st_gid, static_cast<std::uint32_t>(info.st_mode & 07777)};
        return 0;
    }

    int setPermissions(int fd, std::uint32_t mode) override {
        return ::fchmod(fd, static_cast<mode_t>(mode));
    }
    int setOwner(int fd, std::uint32_t owner, std::uint32_t group) override {
        return ::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group));
    }
    int rename(const char* from, const char* to) override { return ::rename(from, to); }
    int unlink(const char* path) override { return ::unlink(path); }
};

}  // namespace

FileIo& systemFileIo() {
    static SystemFileIo io;
    return io;
}

std::string systemErrorText(int error) {
    return std::generic_category().message(error);
}

}  // namespace brindlemoor
