#include "party/StateFile.h"

#include <array>
#include <optional>
#include <utility>

#include "party/BlockCodec.h"
#include "party/ChangedOnDisk.h"
#include "party/OpenStateFile.h"
#include "party/ReplaceStateFile.h"

namespace brindlemoor::Process {
namespace {

// A state file as a command found it.
struct FoundState {
    BlockBytes block{};
    StateContent content;  // empty when read in place
};

// Reads the file's block (of the state named `entry` in an archive of
// several). Its first bytes tell whether it is read in place at the block's
// offset (unless blockInPlace is false: a save that asks nothing only writes
// there) or whole through the format layer; a whole file that holds exactly
// the bytes of `known`, which are those of the same entry, is not decoded
// again.
FoundState readState(OpenStateFile& file, FileCommand command, const std::string& fileName,
                     const std::string& entry, const StateContent& known,
                     bool blockInPlace = true) {
    FoundState found;
    std::array<std::uint8_t, kFormatHeadSize> head{};
    const std::size_t length = file.readAt(0, head);
    if (!needsDecoding(std::span<const std::uint8_t>(head.data(), length))) {
        // A state chosen inside an archive must not be looked for in place
        // in whatever file took the archive's name.
        if (!entry.empty()) {
            throw StateFileError(command, fileName, FileStep::Format,
                                 "it is no longer an archive of several states");
        }
        // Up to 384 bytes; where the file ends, the block reads as zero.
        if (blockInPlace) file.readAt(kBlockOffset, found.block);
        return found;
    }
    found.content.bytes = file.readAll(kMaxDecodedSize);
    if (known.decoded && known.bytes == found.content.bytes) {
        found.content.decoded = known.decoded;
    } else {
        try {
            found.content.decoded =
                decodeState(std::span<const std::uint8_t>(found.content.bytes), entry);
        } catch (const StateFormatError& refused) {
            throw StateFileError(command, fileName, FileStep::Format, refused.what());
        }
    }
    found.block = found.content.decoded->block();
    return found;
}

FoundState loadFound(const std::string& fileName, FileCommand command, const std::string& entry,
                     const StateContent& known, BusyPointer& pointer, FileIo& io) {
    BusyScope busy(pointer);
    OpenStateFile file(io, fileName, command);
    return readState(file, command, fileName, entry, known);
    // A failed close of a file only read from loses nothing, so it is not
    // reported; the destructor closes it.
}

// The new content of a state written whole, checked in memory before it may
// replace anything: it must unpack to the old data with the new block (what
// was copied from the old file is compared, what was packed anew unpacked),
// be the same kind of state and give the block back.
DecodedState checkNewContent(const std::vector<std::uint8_t>& bytes, const DecodedState& old,
                             const BlockBytes& written, const std::string& fileName,
                             const std::string& entry) {
    const auto refuse = [&] {
        throw StateFileError(FileCommand::Save, fileName, FileStep::CheckNewContent, "");
    };
    try {
        // A state inside an archive of several is decoded whole, by its name.
        DecodedState fresh = entry.empty()
                                 ? old.checkedWithBlock(bytes, written)
                                 : decodeState(std::span<const std::uint8_t>(bytes), entry);
        if (fresh.block() != written || fresh.description() != old.description() ||
            fresh.inPlace() != old.inPlace() || fresh.blockFileOffset() != old.blockFileOffset())
            refuse();
        return fresh;
    } catch (const StateFormatError&) {
        refuse();
    }
    return old;  // not reached: refuse() throws
}

// What a save leaves in the file, for the read back to compare with.
struct Written {
    bool askFirst = false;  // nothing written: the block on disk changed
    StateContent content;   // empty when written in place
};

// Fills `result` as it goes, so that a failure after the rename still tells
// what the state now holds.
void writeState(Written& result, const std::string& fileName, const OpenState& opened,
                const BlockBytes& written, bool mayAsk, BusyPointer& pointer, FileIo& io) {
    BusyScope busy(pointer);
    result = {};
    FileAccess access;
    {
        OpenStateFile file(io, fileName, FileCommand::Save);
        FoundState found =
            readState(file, FileCommand::Save, fileName, opened.entry, opened.content, mayAsk);
        if (mayAsk && changedByOther(opened.diskBlock, found.block, written)) {
            result.askFirst = true;
            return;
        }
        const std::optional<DecodedState>& decoded = found.content.decoded;
        if (!decoded || decoded->inPlace()) {
            // A ZSNES state, an unknown file or a plain state of another
            // emulator: the 384 bytes in place, nothing else.
            if (decoded) {
                result.content.bytes = decoded->withBlock(written);
                result.content.decoded = checkNewContent(result.content.bytes, *decoded, written,
                                                         fileName, opened.entry);
            }
            const std::int64_t offset =
                decoded ? static_cast<std::int64_t>(decoded->blockFileOffset()) : kBlockOffset;
            file.writeAt(offset, written);
            file.flush();
            file.close();
            return;
        }
        // A compressed state is written whole: this is its new content.
        result.content.bytes = decoded->withBlock(written);
        result.content.decoded =
            checkNewContent(result.content.bytes, *decoded, written, fileName, opened.entry);
        access = file.permissions();
        // Only read from: its close loses nothing and is not reported.
    }
    // The new content goes to a new file, which takes the state's place only
    // once it is complete on the disk.
    ReplaceStateFile(fileName, result.content.bytes, access, io);
}

// The disk's block after a save that failed part way, so that the next Save
// does not take it for another program's. Unreadable, the last one stands.
void takeWhatTheDiskHolds(OpenState& opened, BusyPointer& pointer, FileIo& io) {
    try {
        FoundState found = loadFound(opened.FileName, FileCommand::Load, opened.entry,
                                     opened.content, pointer, io);
        opened.diskBlock = found.block;
        opened.content = std::move(found.content);
    } catch (const std::exception&) {
    }
}

}  // namespace

void LoadState(PartyTable& Party, OpenState& opened, const std::string& fileName,
               BusyPointer& pointer, FileIo& io, const std::string& entry) {
    if (fileName.empty()) return;
    FoundState found = loadFound(fileName, FileCommand::Load, entry, {}, pointer, io);
    // Only a complete read replaces what the user has.
    Party = decodeBlock(found.block);
    opened = OpenState{fileName, entry, found.block, std::move(found.content)};
}

void LoadState(PartyTable& Party, const std::string& fileName, BusyPointer& pointer, FileIo& io,
               const std::string& entry) {
    OpenState scratch;
    LoadState(Party, scratch, fileName, pointer, io, entry);
}

std::vector<std::string> ListStates(const std::string& fileName, BusyPointer& pointer, FileIo& io) {
    if (fileName.empty()) return {};
    BusyScope busy(pointer);
    OpenStateFile file(io, fileName, FileCommand::Load);
    std::array<std::uint8_t, kFormatHeadSize> head{};
    const std::size_t length = file.readAt(0, head);
    if (!needsDecoding(std::span<const std::uint8_t>(head.data(), length))) return {};
    const std::vector<std::uint8_t> bytes = file.readAll(kMaxDecodedSize);
    try {
        return listStates(bytes);
    } catch (const StateFormatError& refused) {
        throw StateFileError(FileCommand::Load, fileName, FileStep::Format, refused.what());
    }
}

bool SaveState(PartyTable& Party, OpenState& opened, BusyPointer& pointer, FileIo& io,
               const ConfirmOverwrite& confirmOverwrite) {
    const std::string fileName = opened.FileName;  // opened changes on the way
    if (fileName.empty()) return false;
    const BlockBytes written = encodeBlock(Party);
    Written done;
    try {
        writeState(done, fileName, opened, written, bool(confirmOverwrite), pointer, io);
        if (done.askFirst) {
            if (!confirmOverwrite()) return false;  // nothing written; the edits stay
            // The question let time pass: the file is read afresh.
            writeState(done, fileName, opened, written, false, pointer, io);
        }
        // Read back what the disk now holds: the bytes just written need no
        // decoding. The block is on the disk by now, so a failure here must
        // not read as if the save had not happened.
        FoundState back;
        try {
            back = loadFound(fileName, FileCommand::Load, opened.entry, done.content, pointer, io);
        } catch (const StateFileError& error) {
            throw StateFileError(FileCommand::Save, fileName, FileStep::ReadBack, error.reason());
        }
        // Another program may have written the file meanwhile, or a format may
        // not give back what it took: then Party keeps the user's values, and
        // the save is not reported as done.
        if (back.block != written)
            throw StateFileError(FileCommand::Save, fileName, FileStep::ReadBackDiffers, "");
        Party = decodeBlock(back.block);
        opened.diskBlock = back.block;
        opened.content = std::move(back.content);
        return true;
    } catch (const StateFileError& error) {
        if (error.step() == FileStep::FlushFolder) {
            // The new copy is the state: what it holds is known.
            opened.diskBlock = written;
            opened.content = std::move(done.content);
        } else if (mayHaveWritten(error.step())) {
            takeWhatTheDiskHolds(opened, pointer, io);
        }
        throw;
    }
}

void SaveState(PartyTable& Party, const std::string& fileName, BusyPointer& pointer, FileIo& io,
               const std::string& entry) {
    OpenState scratch;
    scratch.FileName = fileName;
    scratch.entry = entry;
    SaveState(Party, scratch, pointer, io, nullptr);
}

}  // namespace brindlemoor::Process
