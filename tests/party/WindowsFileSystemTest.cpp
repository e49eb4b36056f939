// What the Windows file system does that Linux does not, through the real
// calls: another program holding the state open with each sharing an
// emulator may ask for, the read-only attribute, names past MAX_PATH and
// names beyond ASCII, and names that are no file.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/support/Command.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/StateFileFixture.h"

namespace brindlemoor::testing {
namespace {

using Process::LoadState;
using Process::SaveState;
namespace fs = std::filesystem;

constexpr std::size_t kZsnesSize = 42854 + 100;  // past the block's end

// UTF-8 names, as the editor takes them, to and from std::filesystem.
fs::path pathOf(const std::string& utf8) {
    return {std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size())};
}

std::string utf8Of(const fs::path& path) {
    const std::u8string name = path.u8string();
    return {reinterpret_cast<const char*>(name.data()), name.size()};
}

void writeFile(const fs::path& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("could not write " + utf8Of(name));
}

Bytes readFile(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw std::runtime_error("could not read " + utf8Of(name));
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// With the system's own calls, which take a folder past MAX_PATH too.
std::size_t entriesIn(const fs::path& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder.wstring() + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) throw std::runtime_error("could not list a folder");
    std::size_t count = 0;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

// A second program (brindlemoor_file_holder, built beside this one) that
// holds a file open with the sharing given, until this object goes.
class HeldFile {
  public:
    HeldFile(const fs::path& name, const std::wstring& sharing) {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        const fs::path holder = fs::path(self).parent_path() / "brindlemoor_file_holder.exe";

        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE childInput = nullptr, childOutput = nullptr;
        if (!CreatePipe(&childInput, &input_, &inherit, 0) ||
            !CreatePipe(&output_, &childOutput, &inherit, 0))
            throw std::runtime_error("no pipe for the holder");
        SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput;
        startup.hStdOutput = childOutput;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::wstring command =
            L"\"" + holder.wstring() + L"\" \"" + fs::absolute(name).wstring() + L"\" " + sharing;
        PROCESS_INFORMATION process{};
        const BOOL started = CreateProcessW(holder.c_str(), command.data(), nullptr, nullptr, TRUE,
                                            0, nullptr, nullptr, &startup, &process);
        CloseHandle(childInput);
        CloseHandle(childOutput);
        if (!started) throw std::runtime_error("the holder did not start");
        CloseHandle(process.hThread);
        process_ = process.hProcess;

        // "ready", then a line end in the holder's text mode.
        char ready[5] = {};
        DWORD got = 0;
        if (!ReadFile(output_, ready, 5, &got, nullptr) || std::string(ready, got) != "ready")
            throw std::runtime_error("the holder could not open the file");
    }

    ~HeldFile() {
        CloseHandle(input_);  // the holder closes the file and ends
        WaitForSingleObject(process_, 30'000);
        CloseHandle(process_);
        CloseHandle(output_);
    }

    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

  private:
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    HANDLE process_ = nullptr;
};

// The two ways a state is saved: in place (ZSNES) and replaced whole (gzip).
struct StateKind {
    const char* label;
    const char* file;
    bool compressed;
};

const StateKind kKinds[] = {
    {"Zsnes", "slot.zs1", false},
    {"Gzip", "slot.000", true},
};

Bytes stateBytes(const StateKind& kind) {
    if (kind.compressed) return readStateFixture("snes9x-1.63.000");
    return randomBytes(kZsnesSize, 7);
}

// What another program lets the editor do while it has the state open.
struct Holding {
    const char* label;
    const wchar_t* sharing;
    bool loads;
    bool savesInPlace;  // a ZSNES state, written through the editor's own handle
    bool replaces;      // a compressed state, replaced by a new file
};

const Holding kHoldings[] = {
    // An emulator that read the state and shares nothing.
    {"ShareNothing", L"none", false, false, false},
    {"ShareRead", L"read", true, false, false},
    // What a C runtime's fopen shares: reading and writing, not deleting.
    {"ShareReadWrite", L"read-write", true, true, false},
    {"ShareReadWriteDelete", L"read-write-delete", true, true, true},
};

class HeldStateTest : public StateFileTest,
                      public ::testing::WithParamInterface<std::tuple<StateKind, Holding>> {};

TEST_P(HeldStateTest, SaysAnotherProgramHasItOpenAndLosesNothing) {
    const auto& [kind, holding] = GetParam();
    const Bytes original = stateBytes(kind);
    const std::string name = dir.write(kind.file, original);
    PartyTable before;
    LoadState(before, name, pointer);  // before anyone holds it

    // The old content of a replaced state may keep its name until the holder
    // lets go: the folder is counted after.
    {
        HeldFile held(name, holding.sharing);
        const std::string busy = "(Another program has the file open)";
        if (holding.loads) {
            EXPECT_NO_THROW(LoadState(party, name, pointer));
            EXPECT_EQ(party, before);
        } else {
            party = distinctParty();
            try {
                LoadState(party, name, pointer);
                ADD_FAILURE() << "the load went through";
            } catch (const StateFileError& e) {
                EXPECT_EQ(e.step(), FileStep::Open);
                EXPECT_NE(std::string(e.what()).find(busy), std::string::npos) << e.what();
            }
            EXPECT_EQ(party, distinctParty()) << "a failed load changed the party";
            party = before;
        }

        party(1).Level = static_cast<std::uint8_t>(before(1).Level + 1);
        const bool saves = kind.compressed ? holding.replaces : holding.savesInPlace;
        if (saves) {
            ASSERT_NO_THROW(SaveState(party, name, pointer));
            PartyTable again;
            LoadState(again, name, pointer);
            EXPECT_EQ(again, party);
        } else {
            try {
                SaveState(party, name, pointer);
                ADD_FAILURE() << "the save went through";
            } catch (const StateFileError& e) {
                EXPECT_EQ(e.step(), kind.compressed && holding.savesInPlace ? FileStep::Replace
                                                                            : FileStep::Open);
                EXPECT_NE(std::string(e.what()).find(busy), std::string::npos) << e.what();
            }
        }
    }
    if (!(kind.compressed ? holding.replaces : holding.savesInPlace)) {
        EXPECT_EQ(readAll(name), original) << "the held state changed";
    }
    expectPointerRestored();
    EXPECT_EQ(entriesIn(dir.path()), 1u) << "a new copy was left beside the state";
}

INSTANTIATE_TEST_SUITE_P(EachSharing, HeldStateTest,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::ValuesIn(kHoldings)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).label) +
                                    std::get<1>(info.param).label;
                         });

class KindTest : public StateFileTest, public ::testing::WithParamInterface<StateKind> {};

// The read-only attribute is Windows' "no write permission": the state loads,
// its save is refused before anything is written, and no copy is made.
TEST_P(KindTest, AReadOnlyStateLoadsButItsSaveIsRefused) {
    const Bytes original = stateBytes(GetParam());
    const std::string name = dir.write(GetParam().file, original);
    ASSERT_TRUE(SetFileAttributesW(pathOf(name).c_str(), FILE_ATTRIBUTE_READONLY));

    LoadState(party, name, pointer);
    party(2).Level = static_cast<std::uint8_t>(party(2).Level + 1);
    try {
        SaveState(party, name, pointer);
        ADD_FAILURE() << "a read-only state was saved";
    } catch (const StateFileError& e) {
        EXPECT_EQ(e.step(), FileStep::Open);
        EXPECT_EQ(e.reason(), "Permission denied");
    }
    EXPECT_EQ(readAll(name), original);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
    EXPECT_TRUE(GetFileAttributesW(pathOf(name).c_str()) & FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(pathOf(name).c_str(), FILE_ATTRIBUTE_NORMAL);  // so it can be removed
}

// Names past MAX_PATH (260) and names beyond ASCII load and save, and an
// error names them as they were given.
TEST_P(KindTest, ALongNameLoadsAndSaves) {
    fs::path folder = dir.path();
    for (int depth = 0; depth < 5; ++depth)
        folder /= std::string(60, static_cast<char>('a' + depth));
    // The plain functions can't make it either: the long form can.
    ASSERT_TRUE(fs::create_directories(fs::path(L"\\\\?\\" + fs::absolute(folder).wstring())));
    const fs::path longName =
        fs::path(L"\\\\?\\" + fs::absolute(folder / GetParam().file).wstring());
    const Bytes original = stateBytes(GetParam());
    writeFile(longName, original);
    const std::string name = utf8Of(fs::absolute(folder / GetParam().file));
    ASSERT_GT(name.size(), static_cast<std::size_t>(MAX_PATH));

    LoadState(party, name, pointer);
    party(4).Level = static_cast<std::uint8_t>(party(4).Level + 1);
    const PartyTable edited = party;
    SaveState(party, name, pointer);
    PartyTable again;
    LoadState(again, name, pointer);
    EXPECT_EQ(again, edited);
    if (!GetParam().compressed) {
        EXPECT_EQ(readFile(longName).size(), original.size());
    }
    const fs::path longFolder(L"\\\\?\\" + fs::absolute(dir.path()).wstring());
    const fs::path longFolderOfState(L"\\\\?\\" + fs::absolute(folder).wstring());
    EXPECT_EQ(entriesIn(longFolderOfState), 1u);
    // Past MAX_PATH the folder goes only by the long form.
    std::error_code ignored;
    fs::remove_all(longFolder / std::string(60, 'a'), ignored);
}

TEST_P(KindTest, ANonAsciiNameLoadsSavesAndIsNamedInErrors) {
    const std::string file =
        std::string("Sauvegarde \xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC ") + GetParam().file;
    const fs::path path = dir.path() / pathOf(file);
    writeFile(path, stateBytes(GetParam()));
    const std::string name = utf8Of(path);

    LoadState(party, name, pointer);
    party(1).ExpP = party(1).ExpP + 5;
    const PartyTable edited = party;
    SaveState(party, name, pointer);
    PartyTable again;
    LoadState(again, name, pointer);
    EXPECT_EQ(again, edited);
    EXPECT_EQ(entriesIn(dir.path()), 1u);

    const std::string missing = utf8Of(dir.path() / pathOf("\xC3\xA9t\xC3\xA9.zs2"));
    try {
        LoadState(party, missing, pointer);
        ADD_FAILURE() << "a missing file loaded";
    } catch (const StateFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Could not load \"" + missing +
                                             "\": it could not be opened (No such file or "
                                             "directory).");
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, KindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.label); });

// Names that are no regular file: a folder and a device are refused as such,
// before anything is read or written.
// The tests of this file that need no parameter.
class WindowsFileSystemTest : public StateFileTest {};

TEST_F(WindowsFileSystemTest, AFolderOrADeviceIsNotARegularFile) {
    fs::create_directory(dir.path() / "folder.zs1");
    for (const std::string& name : {(dir.path() / "folder.zs1").string(), std::string("NUL")}) {
        for (const Command command : {Command::Load, Command::Save}) {
            try {
                run(command, party, name, pointer, systemFileIo());
                ADD_FAILURE() << name << " was taken for a state";
            } catch (const StateFileError& e) {
                EXPECT_EQ(e.step(), FileStep::CheckType) << name << ": " << e.what();
            }
        }
    }
}

// At or past the end a read gives no bytes and no error, as pread does.
TEST_F(WindowsFileSystemTest, AReadAtOrPastTheEndGivesNothing) {
    const std::string name = dir.write("short.zs1", Bytes(100, 0x5A));
    FileIo& io = systemFileIo();
    const int fd = io.open(name.c_str(), OpenFor::Reading);
    ASSERT_GE(fd, 0);
    std::uint8_t buffer[16];
    EXPECT_EQ(io.pread(fd, buffer, sizeof buffer, 90), 10);
    EXPECT_EQ(io.pread(fd, buffer, sizeof buffer, 100), 0);
    EXPECT_EQ(io.pread(fd, buffer, sizeof buffer, 1'000'000), 0);
    EXPECT_EQ(io.close(fd), 0);
}

}  // namespace
}  // namespace brindlemoor::testing
