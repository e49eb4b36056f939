// Failures the real file system gives, not injected ones: names that can't
// be opened or are not regular files, a file the user may read but not
// write, and a write that runs into the file size limit part way through the
// block.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/Command.h"
#include "tests/support/StateFileFixture.h"

namespace brindlemoor::testing {
namespace {

using Process::LoadState;
using Process::SaveState;

constexpr std::size_t kBlockStart = static_cast<std::size_t>(kBlockOffset);

// Runs body in a child process, so limits and user changes stay there;
// returns its exit code. The body reports what went wrong on stderr.
int exitCodeOfChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) std::_Exit(body());
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A name Load and Save both refuse: one that can't be opened (the step is
// Open, the reason the system's), or one that is not a regular file: a
// directory, a FIFO (which could block a reader for ever) or a device,
// refused right after the open, before anything is read or written.
struct UnusableName {
    const char* label;
    FileStep step;
    int error;  // for the Open step
    // Makes the name in the folder; returns it.
    std::function<std::string(const TempDir&)> make;
};

class UnusableNameTest : public StateFileTest,
                         public ::testing::WithParamInterface<UnusableName> {};

TEST_P(UnusableNameTest, IsRefusedAndNothingIsCreatedOrWritten) {
    const std::string name = GetParam().make(dir);
    const std::string reason =
        GetParam().step == FileStep::Open ? std::strerror(GetParam().error) : "not a regular file";
    const auto entriesBefore = std::distance(std::filesystem::directory_iterator(dir.path()),
                                             std::filesystem::directory_iterator());
    party = distinctParty();
    for (Command command : {Command::Load, Command::Save}) {
        try {
            run(command, party, name, pointer, systemFileIo());
            ADD_FAILURE() << "no error for " << name;
        } catch (const StateFileError& e) {
            EXPECT_EQ(e.step(), GetParam().step);
            EXPECT_EQ(e.fileName(), name);
            EXPECT_EQ(e.reason(), reason);
            EXPECT_EQ(std::string(e.what()),
                      failureMessage(e.command(), name, GetParam().step, reason));
        }
    }
    EXPECT_EQ(party, distinctParty());
    expectPointerRestored();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              entriesBefore)
        << "a file was created";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnusableNameTest,
    ::testing::Values(
        UnusableName{"Missing", FileStep::Open, ENOENT,
                     [](const TempDir& d) { return (d.path() / "gone.zs1").string(); }},
        UnusableName{"NameTooLong", FileStep::Open, ENAMETOOLONG,
                     [](const TempDir& d) {
                         return (d.path() / (std::string(300, 'x') + ".zs1")).string();
                     }},
        UnusableName{"FileUsedAsAFolder", FileStep::Open, ENOTDIR,
                     [](const TempDir& d) {
                         return (std::filesystem::path(d.write("game.zs1", Bytes(10))) /
                                 "inner.zs1")
                             .string();
                     }},
        UnusableName{"DanglingLink", FileStep::Open, ENOENT,
                     [](const TempDir& d) {
                         const auto link = d.path() / "link.zs1";
                         std::filesystem::create_symlink(d.path() / "gone.zs1", link);
                         return link.string();
                     }},
        UnusableName{"LinkLoop", FileStep::Open, ELOOP,
                     [](const TempDir& d) {
                         std::filesystem::create_symlink(d.path() / "b.zs1", d.path() / "a.zs1");
                         std::filesystem::create_symlink(d.path() / "a.zs1", d.path() / "b.zs1");
                         return (d.path() / "a.zs1").string();
                     }},
        UnusableName{"Directory", FileStep::CheckType, 0,
                     [](const TempDir& d) { return d.path().string(); }},
        UnusableName{"Fifo", FileStep::CheckType, 0,
                     [](const TempDir& d) { return makeFifo(d.path() / "pipe.zs1"); }},
        UnusableName{"NullDevice", FileStep::CheckType, 0,
                     [](const TempDir&) { return std::string("/dev/null"); }},
        UnusableName{"FullDevice", FileStep::CheckType, 0,
                     [](const TempDir&) { return std::string("/dev/full"); }}),
    [](const auto& info) { return std::string(info.param.label); });

// The tests of this file that need no parameter.
class RealFileSystemTest : public StateFileTest {};

TEST_F(RealFileSystemTest, ALinkToAStateFileEditsTheFileAndKeepsTheLink) {
    const Bytes original = randomBytes(50'000, 70);
    const std::string target = dir.write("game.zs1", original);
    const auto link = dir.path() / "link.zs1";
    std::filesystem::create_symlink(target, link);
    LoadState(party, link.string(), pointer);
    party(1).Level = 42;
    SaveState(party, link.string(), pointer);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const Bytes after = readAll(target);
    EXPECT_TRUE(sameOutsideBlock(original, after));
    EXPECT_EQ(decodeBlock(blockOf(after))(1).Level, 42);
}

// A file the user may read but not write: it loads, and its save is refused
// at the open step with nothing written and every edit kept.
TEST_F(RealFileSystemTest, AReadOnlyFileLoadsButItsSaveIsRefused) {
    const Bytes original = randomBytes(50'000, 71);
    const std::string name = dir.write("game.zs1", original);
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(name.c_str(), 0644);

    const int code = exitCodeOfChild([&] {
        if (::geteuid() == 0) {
            // Root writes anything: become an ordinary user first.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 77;
        } else if (::chmod(name.c_str(), 0444) != 0) {
            return 77;
        }
        try {
            LoadState(party, name, pointer);
        } catch (const StateFileError& e) {
            std::fprintf(stderr, "load failed: %s\n", e.what());
            return 1;
        }
        party(2).Level = 99;
        const PartyTable edits = party;
        try {
            SaveState(party, name, pointer);
            std::fprintf(stderr, "the save succeeded\n");
            return 1;
        } catch (const StateFileError& e) {
            if (e.step() != FileStep::Open || e.reason() != std::strerror(EACCES) ||
                e.fileName() != name || party != edits || pointer.depth != 0) {
                std::fprintf(stderr, "wrong failure: %s\n", e.what());
                return 1;
            }
        }
        return 0;
    });
    if (code == 77) GTEST_SKIP() << "can't take write permission away here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readAll(name), original);
}

// The process may write files only so large: the block is written part way,
// then the write step fails with the system's reason.
TEST_F(RealFileSystemTest, AWriteCutOffByTheFileSizeLimitIsReported) {
    const Bytes original = randomBytes(1000, 72);
    const std::string name = dir.write("short.zs1", original);
    party = distinctParty();
    constexpr std::size_t kLimit = kBlockStart + 100;

    const int code = exitCodeOfChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);  // fail the write instead of ending the process
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kLimit;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 77;
        try {
            SaveState(party, name, pointer);
            std::fprintf(stderr, "the save succeeded\n");
            return 1;
        } catch (const StateFileError& e) {
            if (e.step() != FileStep::Write || e.reason() != std::strerror(EFBIG) ||
                party != distinctParty() || pointer.depth != 0) {
                std::fprintf(stderr, "wrong failure: %s\n", e.what());
                return 1;
            }
        }
        return 0;
    });
    if (code == 77) GTEST_SKIP() << "can't lower the file size limit here";
    ASSERT_EQ(code, 0);

    // The file's own bytes, zeros up to the block, then the first 100 bytes
    // of the new block; nothing beyond the limit.
    const Bytes after = readAll(name);
    ASSERT_EQ(after.size(), kLimit);
    EXPECT_TRUE(isStartOf(after, savedFile(original, distinctParty())));
}

// Writes text to a file of /proc; true when it took.
bool writeProcFile(const char* name, const std::string& text) {
    std::ofstream out(name);
    out << text;
    out.flush();
    return static_cast<bool>(out);
}

// Gives the calling (child) process a mount namespace of its own, as root
// of a new user namespace where it may, so a tiny file system can be
// mounted there without touching anyone else's view. False when the system
// doesn't allow it.
bool enterPrivateMountNamespace() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return false;
        }
    } else if (uid != 0 || ::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    // Nothing mounted here may reach the parent's namespace.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A real "no space left on device": a short state file on a tiny file
// system that is already full, so writing the block needs room there isn't.
TEST_F(RealFileSystemTest, ASaveOnAFullFileSystemReportsNoSpace) {
    const std::filesystem::path mountPoint = dir.path() / "full";
    std::filesystem::create_directory(mountPoint);
    const std::string name = (mountPoint / "game.zs1").string();
    const Bytes original = randomBytes(1000, 73);
    party = distinctParty();

    const int code = exitCodeOfChild([&] {
        if (!enterPrivateMountNamespace()) return 77;
        if (::mount("none", mountPoint.c_str(), "tmpfs", 0, "size=48k") != 0) return 77;
        {
            std::ofstream file(name, std::ios::binary);
            file.write(reinterpret_cast<const char*>(original.data()),
                       static_cast<std::streamsize>(original.size()));
        }
        // Fill what is left.
        const int filler = ::open((mountPoint / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::vector<char> page(4096, 'f');
        while (filler >= 0 && ::write(filler, page.data(), page.size()) > 0) {
        }
        try {
            SaveState(party, name, pointer);
            std::fprintf(stderr, "the save succeeded on a full file system\n");
            return 1;
        } catch (const StateFileError& e) {
            if (e.step() != FileStep::Write || e.reason() != std::strerror(ENOSPC) ||
                e.fileName() != name || party != distinctParty() || pointer.depth != 0) {
                std::fprintf(stderr, "wrong failure: %s\n", e.what());
                return 1;
            }
        }
        const Bytes after = readAll(name);
        if (!std::equal(original.begin(), original.end(), after.begin())) {
            std::fprintf(stderr, "the file's own bytes changed\n");
            return 1;
        }
        return 0;
    });
    if (code == 77) GTEST_SKIP() << "no private mount namespace for a tiny file system here";
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace brindlemoor::testing
