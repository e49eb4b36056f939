#include "party/ReplaceStateFile.h"

#include <cerrno>
#include <filesystem>
#include <random>

#include "party/OpenStateFile.h"

namespace brindlemoor::Process {
namespace {

[[noreturn]] void fail(const std::string& fileName, FileStep step, int error) {
    failStep(FileCommand::Save, fileName, step, error);
}

// Names are UTF-8. A path's narrow strings are the ANSI code page on Windows,
// so names go in and out of std::filesystem as char8_t.
std::filesystem::path pathOf(const std::string& utf8) {
    return {std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size())};
}

std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return {reinterpret_cast<const char*>(name.data()), name.size()};
}

// A name no other program uses, beside the state: hidden, marked as ours so
// a copy left by a crash is recognisable, and short, so a state whose own
// name is as long as the folder allows still has room for its copy.
std::string newCopyName(const std::filesystem::path& target, unsigned attempt) {
    static std::random_device seed;
    std::minstd_rand random(seed() ^ attempt);
    const auto tag = std::to_string(random() % 1'000'000'000u);
    return utf8Of(target.parent_path() / pathOf(".brindlemoor-" + tag + ".new"));
}

// The new copy while it is written: removed on every way out until the
// rename has made it the state.
class NewCopy {
  public:
    NewCopy(FileIo& io, const std::string& stateName, const std::filesystem::path& target)
        : io_(io), stateName_(stateName), file_(io) {
        for (unsigned attempt = 0; file_.fd < 0; ++attempt) {
            path_ = newCopyName(target, attempt);
            file_.fd = retryInterrupted([&] { return io_.create(path_.c_str(), 0600); });
            if (file_.fd < 0 && (errno != EEXIST || attempt == 16)) {
                const int error = errno;
                path_.clear();  // nothing was created
                fail(stateName_, FileStep::CreateCopy, error);
            }
        }
    }

    ~NewCopy() {
        if (file_.fd >= 0) io_.close(file_.fd);
        file_.fd = -1;
        if (!path_.empty()) io_.unlink(path_.c_str());
    }

    NewCopy(const NewCopy&) = delete;
    NewCopy& operator=(const NewCopy&) = delete;

    void write(std::span<const std::uint8_t> bytes) { writer_.writeAt(0, bytes); }

    // The state's owner and group, where the system lets this user give them:
    // root may give both, a user the group of which they are a member, and
    // nobody else anything. What can't be given is the user's own, as for any
    // new file. The permission bits come after, as a change of owner may
    // clear the set-id bits. What the new file already has (most often all of
    // it, for a user's own state) is not set again.
    void keepAccess(const FileAccess& access) {
        FileAccess made;
        if (retryInterrupted([&] { return io_.permissions(file_.fd, &made); }) != 0)
            fail(stateName_, FileStep::KeepPermissions, errno);
        const bool sameOwner = made.owner == access.owner && made.group == access.group;
        if (!sameOwner) {
            const auto setOwner = [&](std::uint32_t owner, std::uint32_t group) {
                return retryInterrupted([&] { return io_.setOwner(file_.fd, owner, group); }) == 0;
            };
            if (!setOwner(access.owner, access.group)) setOwner(kKeepId, access.group);
        }
        if (sameOwner && made.mode == access.mode) return;
        if (retryInterrupted([&] { return io_.setPermissions(file_.fd, access.mode); }) != 0)
            fail(stateName_, FileStep::KeepPermissions, errno);
    }

    void flush() { writer_.flush(); }
    void close() { writer_.close(); }

    // Renames the copy over target; from then on it is the state.
    void replace(const std::string& target) {
        if (retryInterrupted([&] { return io_.rename(path_.c_str(), target.c_str()); }) != 0)
            fail(stateName_, FileStep::Replace, errno);
        path_.clear();
    }

  private:
    FileIo& io_;
    const std::string& stateName_;
    std::string path_;
    Descriptor file_;
    DescriptorWriter writer_{file_, FileCommand::Save, stateName_, kCopyWrites};
};

// A rename is durable only once the folder that holds the entry is flushed
// (on Windows, the file under its new name: see its FileIo).
void flushFolder(const std::string& stateName, const std::string& target, FileIo& io) {
    Descriptor dir(io);
    dir.fd = retryInterrupted([&] { return io.open(target.c_str(), OpenFor::FlushingName); });
    if (dir.fd < 0) fail(stateName, FileStep::FlushFolder, errno);
    // Some file systems can't flush a folder (EINVAL); the rename stands there.
    if (retryInterrupted([&] { return io.fsync(dir.fd); }) != 0 && errno != EINVAL)
        fail(stateName, FileStep::FlushFolder, errno);
}

}  // namespace

void ReplaceStateFile(const std::string& fileName, std::span<const std::uint8_t> bytes,
                      const FileAccess& access, FileIo& io) {
    std::string resolved;
    if (retryInterrupted([&] { return io.realPath(fileName.c_str(), &resolved); }) != 0)
        fail(fileName, FileStep::Open, errno);
    const std::filesystem::path target = pathOf(resolved);

    NewCopy copy(io, fileName, target);
    copy.write(bytes);
    copy.keepAccess(access);
    copy.flush();
    copy.close();
    copy.replace(resolved);
    flushFolder(fileName, resolved, io);
}

}  // namespace brindlemoor::Process
