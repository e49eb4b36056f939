// Load and Save of the real states of each emulator, through the file: the
// block is found, a save changes only the block in the innermost data, keeps
// the container's kind, patches a plain state in place and replaces a
// compressed one whole, with its permission bits, through a link. What the
// format layer refuses is never written.
// Permission bits, inodes, links and owners are checked on Linux only:
// Windows keeps a state's security and attributes its own way (the Windows
// file system tests).
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "party/formats/StateFormat.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/StandaloneStateFixtures.h"
#include "tests/support/StateFileFixture.h"

namespace brindlemoor::testing {
namespace {

using Process::LoadState;
using Process::SaveState;

// Where the block lies in the data inside the compression, by the manifest.
std::size_t blockOf(const std::string& file) {
    for (const RealState& state : allRealStates()) {
        if (state.file == file) return state.block;
    }
    ADD_FAILURE() << file << " is not in the manifest";
    return 0;
}

std::size_t entriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

class RealStateTest : public StateFileTest, public ::testing::WithParamInterface<RealState> {
  protected:
    Bytes original = readStateFixture(GetParam().file);
    std::string name = dir.write(GetParam().file, original);
};

TEST_P(RealStateTest, SaveChangesOnlyTheBlockAndKeepsTheContainer) {
#ifndef _WIN32
    ::chmod(name.c_str(), 0640);
    struct stat before {};
    ASSERT_EQ(::stat(name.c_str(), &before), 0);
#endif

    LoadState(party, name, pointer);
    EXPECT_EQ(party, decodeBlock(cartridgeMarker(GetParam().marker)));
    const PartyTable edited = decodeBlock(cartridgeMarker(2));
    party = edited;
    SaveState(party, name, pointer);
    EXPECT_EQ(party, edited);
    expectPointerRestored();

    const Bytes after = readAll(name);
    EXPECT_EQ(containerOf(after), GetParam().container());
    // Decoded apart from the editor: only the 384 bytes of the block differ.
    const Bytes innerBefore = innermost(original);
    Bytes innerAfter = innermost(after);
    ASSERT_EQ(innerAfter.size(), innerBefore.size());
    const std::size_t at = GetParam().block;
    const BlockBytes marker2 = cartridgeMarker(2);
    EXPECT_TRUE(std::equal(marker2.begin(), marker2.end(), innerAfter.begin() + at));
    std::copy_n(innerBefore.begin() + at, kBlockSize, innerAfter.begin() + at);
    EXPECT_TRUE(innerAfter == innerBefore) << "a byte outside the block changed";

    EXPECT_EQ(entriesIn(dir.path()), 1u) << "a new file was left beside the state";
#ifndef _WIN32
    struct stat now {};
    ASSERT_EQ(::stat(name.c_str(), &now), 0);
    EXPECT_EQ(now.st_mode & 07777, 0640u);
    // A plain state is the same file, patched; a compressed one a new file.
    EXPECT_EQ(now.st_ino == before.st_ino, GetParam().container() == Container::Plain);
#endif
}

#ifndef _WIN32

TEST_P(RealStateTest, ALinkKeepsPointingToTheSavedState) {
    const auto link = dir.path() / "link";
    std::filesystem::create_symlink(name, link);
    LoadState(party, link.string(), pointer);
    party(2).Level = 77;
    const PartyTable edited = party;
    SaveState(party, link.string(), pointer);

    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), name);
    PartyTable again;
    LoadState(again, name, pointer);
    EXPECT_EQ(again, edited);
    EXPECT_EQ(entriesIn(dir.path()), 2u);
}

// The process's working folder while it lives.
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(before_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

  private:
    std::filesystem::path before_;
};

// A compressed state named relative to the working folder, or through a
// linked folder, is replaced where it lies, the folder link kept.
TEST(CompressedStateNameTest, ARelativeOrLinkedFolderNameReplacesTheStateWhereItLies) {
    struct Case {
        const char* what;
        bool relative;
        bool linkedFolder;
    };
    for (const Case& c : {Case{"relative", true, false}, Case{"linked folder", false, true},
                          Case{"relative through a linked folder", true, true}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        NoBusyPointer pointer;
        const std::string state = dir.write("game.000", readStateFixture("snes9x-1.63.000"));
        const auto link = dir.path() / "linked";
        std::filesystem::create_symlink(dir.path(), link);
        const std::string base = c.linkedFolder ? "linked/game.000" : "game.000";
        const std::string name = c.relative ? base : (dir.path() / base).string();
        PartyTable edited;
        {
            const WorkingFolder here(dir.path());
            PartyTable party;
            LoadState(party, name, pointer);
            party(3).Level = 61;
            edited = party;
            EXPECT_NO_THROW(SaveState(party, name, pointer));
        }

        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(entriesIn(dir.path()), 2u) << "a new file was left beside the state";
        PartyTable again;
        LoadState(again, state, pointer);
        EXPECT_EQ(again, edited);
    }
}

// A compressed state is a new file after a save: it must still belong to the
// state's owner and group, or a state saved with sudo would lock its owner
// out. Only root can hand a file to another owner, so the test needs root.
TEST_P(RealStateTest, ARewrittenStateKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
    ASSERT_EQ(::chown(name.c_str(), 4321, 8765), 0);
    ::chmod(name.c_str(), 02660);  // set-group-id too: a change of owner may clear it
    LoadState(party, name, pointer);
    party(1).Level = 5;
    SaveState(party, name, pointer);
    struct stat now {};
    ASSERT_EQ(::stat(name.c_str(), &now), 0);
    EXPECT_EQ(now.st_uid, 4321u);
    EXPECT_EQ(now.st_gid, 8765u);
    EXPECT_EQ(now.st_mode & 07777, 02660u);
}
#endif

INSTANTIATE_TEST_SUITE_P(EachEmulator, RealStateTest, ::testing::ValuesIn(realStates()),
                         RealStateName());

// A state chosen inside an archive: listed, loaded and saved by its name, the
// other states and every header kept; an archive of several states is not
// opened without a name, and a name is not looked for in a file that is no
// longer an archive.
class ArchiveTest : public StateFileTest {
  protected:
    Bytes original = readStateFixture("bsnes-115-slots-1-2.bsz");
    std::string name = dir.write("game.bsz", original);
};

TEST_F(ArchiveTest, SaveWritesTheChosenStateAndKeepsTheOthers) {
    EXPECT_EQ(Process::ListStates(name, pointer),
              (std::vector<std::string>{"Quick/Slot 1", "Quick/Slot 2"}));
    LoadState(party, name, pointer, systemFileIo(), "Quick/Slot 2");
    EXPECT_EQ(party, decodeBlock(cartridgeMarker(1)));
    const PartyTable edited = decodeBlock(cartridgeMarker(2));
    party = edited;
    SaveState(party, name, pointer, systemFileIo(), "Quick/Slot 2");
    EXPECT_EQ(party, edited);
    expectPointerRestored();

    const std::vector<ZipMember> before = zipMembersOf(original);
    std::vector<ZipMember> after = zipMembersOf(readAll(name));
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(serializerOf(after[1].data).size(), serializerOf(before[1].data).size());
    Bytes serializer = serializerOf(after[1].data);
    const std::size_t at = 0x9C57;  // the block, in the decoded serializer
    const BlockBytes marker2 = cartridgeMarker(2);
    EXPECT_TRUE(std::equal(marker2.begin(), marker2.end(), serializer.begin() + at));
    std::copy_n(serializerOf(before[1].data).begin() + at, kBlockSize, serializer.begin() + at);
    EXPECT_EQ(serializer, serializerOf(before[1].data)) << "a byte outside the block changed";
    after[1].data = before[1].data;
    EXPECT_EQ(storedZipOf(after), original) << "another entry or header changed";

    PartyTable first;
    LoadState(first, name, pointer, systemFileIo(), "Quick/Slot 1");
    EXPECT_EQ(first, decodeBlock(cartridgeMarker(1)));
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// The window's saves start from what the last one kept: that is the chosen
// state's, so each save writes that state and leaves the other alone.
TEST_F(ArchiveTest, SavesFromWhatWasKeptWriteTheChosenState) {
    OpenState opened;
    LoadState(party, opened, name, pointer, systemFileIo(), "Quick/Slot 2");
    EXPECT_EQ(opened.entry, "Quick/Slot 2");
    for (int version : {2, 3}) {
        SCOPED_TRACE(version);
        party = decodeBlock(cartridgeMarker(version));
        EXPECT_TRUE(SaveState(party, opened, pointer, systemFileIo(), [] { return false; }));
        const Bytes after = readAll(name);
        EXPECT_EQ(opened.entry, "Quick/Slot 2");
        EXPECT_EQ(opened.content.bytes, after);
        ASSERT_TRUE(opened.content.decoded);
        EXPECT_EQ(opened.content.decoded->block(), cartridgeMarker(version));
        EXPECT_EQ(decodeState(after, "Quick/Slot 2").block(), cartridgeMarker(version));
        EXPECT_EQ(decodeState(after, "Quick/Slot 1").block(), cartridgeMarker(1));
    }
    expectPointerRestored();
}

TEST_F(ArchiveTest, WithoutANameOrWithAStaleOneNothingIsReadOrWritten) {
    const Bytes zsnes(300'000, 0x11);
    struct Case {
        const char* label;
        Bytes file;
        std::string entry;
        const char* reason;
    };
    const Case cases[] = {
        {"NoName", original, "", "it is a bsnes state archive of 2 states, and none was chosen"},
        {"NameGone", original, "Quick/Slot 7",
         "it is a bsnes state archive that no longer holds the state \"Quick/Slot 7\""},
        {"NoLongerAnArchive", zsnes, "Quick/Slot 1",
         "it is no longer an archive of several states"},
        {"NoLongerAnArchiveButAState", readStateFixture("bsnes-115-slot-1.bst"), "Quick/Slot 1",
         "it is no longer an archive of several states"},
    };
    for (const Case& c : cases) {
        dir.write("game.bsz", c.file);
        party = distinctParty();
        for (FileCommand command : {FileCommand::Load, FileCommand::Save}) {
            try {
                if (command == FileCommand::Load) {
                    LoadState(party, name, pointer, systemFileIo(), c.entry);
                } else {
                    SaveState(party, name, pointer, systemFileIo(), c.entry);
                }
                ADD_FAILURE() << c.label << " accepted";
            } catch (const StateFileError& e) {
                EXPECT_EQ(e.step(), FileStep::Format) << c.label;
                EXPECT_EQ(e.reason(), c.reason) << c.label;
            }
        }
        EXPECT_EQ(party, distinctParty()) << c.label;
        EXPECT_EQ(readAll(name), c.file) << c.label;
    }
    expectPointerRestored();
}

TEST_F(ArchiveTest, ListingAFileThatIsNoArchive) {
    EXPECT_TRUE(Process::ListStates(dir.write("slot.zst", Bytes(50'000, 0)), pointer).empty());
    EXPECT_TRUE(
        Process::ListStates(dir.write("slot.000", readStateFixture("snes9x-1.63.000")), pointer)
            .empty());
    const std::string other = dir.write("other.zip", storedZipOf({{"a.txt", bytesOf("a")}}));
    try {
        Process::ListStates(other, pointer);
        ADD_FAILURE() << "listed";
    } catch (const StateFileError& e) {
        EXPECT_EQ(e.command(), FileCommand::Load);
        EXPECT_EQ(e.reason(), "it is a ZIP archive, not a save state");
    }
    EXPECT_THROW(Process::ListStates((dir.path() / "missing").string(), pointer), StateFileError);
    expectPointerRestored();
}

// The window's saves start from what the load, then each save, kept: the
// bytes on the disk stay exactly what an independent decoder reads as the
// state with the new block, save after save.
TEST_P(RealStateTest, SavesFromWhatWasKeptChangeOnlyTheBlock) {
    OpenState opened;
    LoadState(party, opened, name, pointer);
    const Bytes innerBefore = innermost(original);
    const std::size_t at = GetParam().block;
    for (int version : {2, 3, 2}) {
        SCOPED_TRACE(version);
        party = decodeBlock(cartridgeMarker(version));
        EXPECT_TRUE(SaveState(party, opened, pointer, systemFileIo(), [] { return false; }));
        const Bytes after = readAll(name);
        EXPECT_EQ(opened.content.bytes.empty(), false);
        EXPECT_EQ(opened.content.bytes, after);
        EXPECT_EQ(opened.diskBlock, cartridgeMarker(version));
        Bytes innerAfter = innermost(after);
        ASSERT_EQ(innerAfter.size(), innerBefore.size());
        const BlockBytes marker = cartridgeMarker(version);
        EXPECT_TRUE(std::equal(marker.begin(), marker.end(), innerAfter.begin() + at));
        std::copy_n(innerBefore.begin() + at, kBlockSize, innerAfter.begin() + at);
        EXPECT_TRUE(innerAfter == innerBefore) << "a byte outside the block changed";
    }
    expectPointerRestored();
}

// The tests of this file that need no parameter.
class StateFileFormatsTest : public StateFileTest {};

// Another program rewrote the state after the load, outside the block: the
// save decodes the new bytes rather than trusting what it kept.
TEST_F(StateFileFormatsTest, ASaveDecodesAFileThatChangedSinceTheLoad) {
    const Bytes original = readStateFixture("snes9x-1.63.000");
    const std::string name = dir.write("game.000", original);
    OpenState opened;
    LoadState(party, opened, name, pointer);

    Bytes inner = innermost(original);
    inner[inner.size() - 1] ^= 0x5A;  // the emulator's own data, far from the block
    dir.write("game.000", gzipIndependently(inner));
    party = decodeBlock(cartridgeMarker(2));
    EXPECT_TRUE(SaveState(party, opened, pointer, systemFileIo(), [] { return false; }));

    const Bytes after = innermost(readAll(name));
    const std::size_t at = blockOf("snes9x-1.63.000");
    const BlockBytes marker = cartridgeMarker(2);
    std::copy(marker.begin(), marker.end(), inner.begin() + at);
    EXPECT_TRUE(after == inner) << "the other program's change was lost";
}

// RZIP packs the data in chunks: only the chunks that hold the block are
// packed again, every other one is copied byte for byte.
TEST_F(StateFileFormatsTest, AnRzipSaveRepacksOnlyTheChunksThatHoldTheBlock) {
    const Bytes original = readStateFixture("retroarch-1.14-snes9x-rzip.state");
    const std::string name = dir.write("game.state", original);
    const auto chunksOf = [](const Bytes& file) {
        std::vector<Bytes> chunks;
        for (std::size_t at = 20; at + 4 <= file.size();) {
            const std::size_t size = file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) |
                                     (std::size_t{file[at + 3]} << 24);
            chunks.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                                file.begin() + static_cast<std::ptrdiff_t>(at + 4 + size));
            at += 4 + size;
        }
        return chunks;
    };
    const std::uint32_t chunkSize = original[8] | (original[9] << 8) | (original[10] << 16) |
                                    (std::uint32_t{original[11]} << 24);
    const std::size_t at = blockOf("retroarch-1.14-snes9x-rzip.state");
    const std::size_t first = at / chunkSize;
    const std::size_t last = (at + kBlockSize - 1) / chunkSize;

    LoadState(party, name, pointer);
    party = decodeBlock(cartridgeMarker(2));
    SaveState(party, name, pointer);

    const std::vector<Bytes> before = chunksOf(original);
    const std::vector<Bytes> after = chunksOf(readAll(name));
    ASSERT_EQ(after.size(), before.size());
    ASSERT_GT(before.size(), 1u) << "the fixture has one chunk: nothing to copy";
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i >= first && i <= last) continue;
        EXPECT_TRUE(after[i] == before[i]) << "chunk " << i << " was packed again";
    }
    EXPECT_FALSE(after[first] == before[first]);
}

// A file the format layer refuses is neither read into Party nor written:
// the message says what the file is.
struct Refused {
    const char* label;
    Bytes bytes;
    const char* says;  // how the reason begins
};

void PrintTo(const Refused& refused, std::ostream* out) {
    *out << refused.label;
}

Bytes withSnes9xVersion(const char* version) {
    Bytes state = gunzipIndependently(readStateFixture("snes9x-1.63.000"));
    std::memcpy(state.data() + 9, version, 4);  // "#!s9xsnp:" then the version
    return state;
}

class RefusedFileTest : public StateFileTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedFileTest, IsNotLoadedAndNotWritten) {
    const std::string name = dir.write("slot.000", GetParam().bytes);
    party = distinctParty();
    for (FileCommand command : {FileCommand::Load, FileCommand::Save}) {
        try {
            if (command == FileCommand::Load) {
                LoadState(party, name, pointer, systemFileIo());
            } else {
                SaveState(party, name, pointer, systemFileIo());
            }
            ADD_FAILURE() << "accepted";
        } catch (const StateFileError& e) {
            EXPECT_EQ(e.step(), FileStep::Format);
            EXPECT_EQ(e.command(), command);
            const std::string lead =
                std::string(command == FileCommand::Load ? "Could not load \""
                                                         : "Could not save \"") +
                name + "\": " + GetParam().says;
            EXPECT_EQ(std::string(e.what()).substr(0, lead.size()), lead) << e.what();
        }
    }
    EXPECT_EQ(party, distinctParty());
    EXPECT_EQ(readAll(name), GetParam().bytes);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
    expectPointerRestored();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusedFileTest,
    ::testing::Values(Refused{"Snes9xVersion15", gzipIndependently(withSnes9xVersion("0015")),
                              "it is a Snes9x snapshot of version 15"},
                      Refused{"GzipAroundRandomBytes", gzipIndependently(randomBytes(100'000, 5)),
                              "it is gzip-compressed"},
                      Refused{"TruncatedGzip",
                              [] {
                                  Bytes cut = readStateFixture("snes9x-1.63.000");
                                  cut.resize(cut.size() / 2);
                                  return cut;
                              }(),
                              "it is gzip-compressed"},
                      Refused{"Zstandard", Bytes{0x28, 0xB5, 0x2F, 0xFD, 0, 0, 0, 0},
                              "it is a Zstandard"}),
    [](const auto& info) { return std::string(info.param.label); });

// A state far larger than any emulator writes is refused before it is
// decoded, so a stray archive can't fill the memory.
TEST_F(StateFileFormatsTest, AHugeGzipFileIsRefusedAsNoState) {
    const std::string name = (dir.path() / "huge.000").string();
    dir.write("huge.000", Bytes{0x1F, 0x8B, 8, 0});
    std::filesystem::resize_file(name, kMaxDecodedSize + 1);
    try {
        LoadState(party, name, pointer);
        ADD_FAILURE() << "accepted";
    } catch (const StateFileError& e) {
        EXPECT_EQ(e.step(), FileStep::Format);
        EXPECT_EQ(std::string(e.what()),
                  "Could not load \"" + name + "\": it is too large to be a save state.");
    }
    expectPointerRestored();
}

}  // namespace
}  // namespace brindlemoor::testing
