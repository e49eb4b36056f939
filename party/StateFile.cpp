#include "party/StateFile.h"

#include <array>
#include <optional>

#include "party/BlockCodec.h"
#include "party/OpenStateFile.h"
#include "party/ReplaceStateFile.h"
#include "party/formats/StateFormat.h"

namespace brindlemoor::Process {
namespace {

// The first bytes, which tell whether the file is read in place at the
// block's offset or through the format layer.
std::optional<DecodedState> decodeIfNeeded(OpenStateFile& file, FileCommand command,
                                           const std::string& fileName, const std::string& entry) {
    std::array<std::uint8_t, kFormatHeadSize> head{};
    const std::size_t length = file.readAt(0, head);
    if (!needsDecoding(std::span<const std::uint8_t>(head.data(), length))) {
        // A state chosen inside an archive must not be looked for in place
        // in whatever file took the archive's name.
        if (!entry.empty()) {
            throw StateFileError(command, fileName, FileStep::Format,
                                 "it is no longer an archive of several states");
        }
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes = file.readAll(kMaxDecodedSize);
    try {
        return decodeState(std::move(bytes), entry);
    } catch (const StateFormatError& refused) {
        throw StateFileError(command, fileName, FileStep::Format, refused.what());
    }
}

// The block of a file read in place: up to 384 bytes at the block's offset.
PartyTable readBlockInPlace(OpenStateFile& file) {
    BlockBytes block{};
    const std::size_t length = file.readAt(kBlockOffset, block);
    return decodeBlock(std::span<const std::uint8_t>(block.data(), length));
}

}  // namespace

void LoadState(PartyTable& Party, const std::string& fileName, BusyPointer& pointer, FileIo& io,
               const std::string& entry) {
    if (fileName.empty()) return;
    BusyScope busy(pointer);
    PartyTable loaded;
    {
        OpenStateFile file(io, fileName, FileCommand::Load);
        const auto decoded = decodeIfNeeded(file, FileCommand::Load, fileName, entry);
        loaded = decoded ? decodeBlock(decoded->block()) : readBlockInPlace(file);
        // A failed close of a file only read from loses nothing, so it is not
        // reported; the destructor closes it.
    }
    Party = loaded;  // only a complete read replaces what the user has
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

void SaveState(PartyTable& Party, const std::string& fileName, BusyPointer& pointer, FileIo& io,
               const std::string& entry) {
    if (fileName.empty()) return;
    const BlockBytes written = encodeBlock(Party);
    {
        BusyScope busy(pointer);
        // A compressed state is written whole: this is its new content.
        std::vector<std::uint8_t> wholeFile;
        FileAccess access;
        {
            OpenStateFile file(io, fileName, FileCommand::Save);
            const auto decoded = decodeIfNeeded(file, FileCommand::Save, fileName, entry);
            if (decoded && !decoded->inPlace()) {
                wholeFile = decoded->withBlock(written);
                access = file.permissions();
                // Only read from: its close loses nothing and is not reported.
            } else {
                // A ZSNES state, an unknown file or a plain state of another
                // emulator: the 384 bytes in place, nothing else.
                const std::int64_t offset =
                    decoded ? static_cast<std::int64_t>(decoded->blockFileOffset()) : kBlockOffset;
                file.writeAt(offset, written);
                file.flush();
                file.close();
            }
        }
        // The new content goes to a new file, which takes the state's place
        // only once it is complete on the disk.
        if (!wholeFile.empty()) ReplaceStateFile(fileName, wholeFile, access, io);
    }
    // Read back what the disk now holds. The block is on the disk by now, so
    // a failure here must not read as if the save had not happened.
    PartyTable readBack;
    try {
        LoadState(readBack, fileName, pointer, io, entry);
    } catch (const StateFileError& error) {
        throw StateFileError(FileCommand::Save, fileName, FileStep::ReadBack, error.reason());
    }
    // Another program may have written the file meanwhile, or a format may
    // not give back what it took: then Party keeps the user's values, and the
    // save is not reported as done.
    if (encodeBlock(readBack) != written)
        throw StateFileError(FileCommand::Save, fileName, FileStep::ReadBackDiffers, "");
    Party = readBack;
}

}  // namespace brindlemoor::Process
