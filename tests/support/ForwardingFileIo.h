#pragma once

#include "party/FileIo.h"

namespace brindlemoor::testing {

// The base of the FileIo doubles: passes every call on to another FileIo
// (the real system calls unless a test says otherwise), after beforeCall().
// A double overrides only the calls it changes, so a call added to FileIo
// needs one forwarding line here and nothing in the doubles.
class ForwardingFileIo : public FileIo {
  public:
    FileIo* inner = &systemFileIo();

    int open(const char* path, OpenFor purpose) override {
        beforeCall();
        return inner->open(path, purpose);
    }
    int checkRegular(int fd, bool* isRegular) override {
        beforeCall();
        return inner->checkRegular(fd, isRegular);
    }
    int fileSize(int fd, std::int64_t* size) override {
        beforeCall();
        return inner->fileSize(fd, size);
    }
    ssize_t pread(int fd, void* buffer, std::size_t count, std::int64_t offset) override {
        beforeCall();
        return inner->pread(fd, buffer, count, offset);
    }
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, std::int64_t offset) override {
        beforeCall();
        return inner->pwrite(fd, buffer, count, offset);
    }
    int fsync(int fd) override {
        beforeCall();
        return inner->fsync(fd);
    }
    int close(int fd) override {
        beforeCall();
        return inner->close(fd);
    }
    int realPath(const char* path, std::string* resolved) override {
        beforeCall();
        return inner->realPath(path, resolved);
    }
    int create(const char* path, std::uint32_t mode) override {
        beforeCall();
        return inner->create(path, mode);
    }
    int permissions(int fd, FileAccess* access) override {
        beforeCall();
        return inner->permissions(fd, access);
    }
    int setOwner(int fd, std::uint32_t owner, std::uint32_t group) override {
        beforeCall();
        return inner->setOwner(fd, owner, group);
    }
    int setPermissions(int fd, std::uint32_t mode) override {
        beforeCall();
        return inner->setPermissions(fd, mode);
    }
    int rename(const char* from, const char* to) override {
        beforeCall();
        return inner->rename(from, to);
    }
    int unlink(const char* path) override {
        beforeCall();
        return inner->unlink(path);
    }

  protected:
    // Runs before each call is passed on: a double that watches every call
    // overrides this alone.
    virtual void beforeCall() {}
};

}  // namespace brindlemoor::testing
