#include "party/formats/StateFormat.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "party/formats/BsnesStateFile.h"
#include "party/formats/DecodedLayers.h"
#include "party/formats/Gzip.h"
#include "party/formats/Payloads.h"
#include "party/formats/Recognition.h"
#include "party/formats/Rzip.h"

namespace brindlemoor {

using formats::Bytes;
using formats::Head;
using formats::WramPlace;
using Container = DecodedState::Layers::Container;

namespace {

// WRAM in data that no longer has a compression layer around it.
WramPlace findWram(Head head, Bytes data) {
    switch (head) {
        case Head::Rastate:
            return formats::findRastateWram(data);
        case Head::Snes9x:
            return formats::findSnes9xWram(data);
        case Head::Mednafen:
            return formats::findMednafenWram(data);
        case Head::Bsnes:
            return formats::findBsnesWram(data);
        default:
            throw StateFormatError("it is not a save state this editor knows");
    }
}

// What may lie inside each container: Snes9x and Mednafen gzip their states,
// RetroArch packs its own with RZIP.
bool belongsIn(Container container, Head inner) {
    switch (container) {
        case Container::Gzip:
            return inner == Head::Snes9x || inner == Head::Mednafen;
        case Container::Rzip:
            return inner == Head::Rastate || inner == Head::Snes9x || inner == Head::Bsnes;
        case Container::Plain:
            return inner == Head::Rastate || inner == Head::Snes9x || inner == Head::Mednafen ||
                   inner == Head::Bsnes;
        case Container::BsnesStateFile:
        case Container::BsnesArchive:
        case Container::Mesen:
            break;  // their decoders find WRAM themselves
    }
    return false;
}

const char* unknownInside(Container container) {
    return container == Container::Gzip
               ? "it is gzip-compressed, but not a save state this editor knows"
               : "it is RZIP-compressed, but not a save state this editor knows";
}

const char* containerName(Container container) {
    switch (container) {
        case Container::Gzip:
            return ", gzip-compressed";
        case Container::Rzip:
            return ", RZIP-compressed";
        case Container::BsnesStateFile:
            return ", in a bsnes state file";
        case Container::BsnesArchive:
        case Container::Mesen:
        case Container::Plain:
            break;
    }
    return "";
}

constexpr std::string_view kStateFileSuffix = ".bst";

// The name the user chooses an archive's entry by: "Quick/Slot 1".
std::string entryLabel(const formats::ArchiveEntry& entry) {
    return entry.name.substr(0, entry.name.size() - kStateFileSuffix.size());
}

// The archive's entry the user chose, or its only one.
std::size_t chosenEntry(const formats::BsnesArchive& archive, const std::string& entry) {
    if (entry.empty()) {
        if (archive.entries.size() == 1) return 0;
        throw StateFormatError("it is a bsnes state archive of " +
                               std::to_string(archive.entries.size()) +
                               " states, and none was chosen");
    }
    for (std::size_t i = 0; i < archive.entries.size(); ++i) {
        if (entryLabel(archive.entries[i]) == entry) return i;
    }
    throw StateFormatError("it is a bsnes state archive that no longer holds the state " +
                           formats::quotedName(entry));
}

// The serializer of a standalone bsnes state file, and where WRAM lies in it.
WramPlace decodeStateFile(Bytes stateFile, DecodedState::Layers& layers) {
    if (!formats::isBsnesStateFile(stateFile)) {
        throw StateFormatError("it is a bsnes state archive holding something else than states");
    }
    layers.data = formats::decodeBsnesStateFile(stateFile);
    return formats::findBsnesStateFileWram(layers.data);
}

// Takes the file over when the caller gave its bytes away.
std::vector<std::uint8_t> wholeFile(std::span<const std::uint8_t> file,
                                    std::vector<std::uint8_t>* owned) {
    if (owned != nullptr) return std::move(*owned);
    return {file.begin(), file.end()};
}

}  // namespace

bool needsDecoding(std::span<const std::uint8_t> head) {
    return formats::recogniseHead(head.first(std::min(head.size(), kFormatHeadSize))) !=
           Head::Unknown;
}

namespace {

// Decodes file (the entry named `entry` of an archive); a plain state takes
// over *owned (which file views) instead of copying it, when the caller gives
// its bytes away.
DecodedState decode(std::span<const std::uint8_t> file, std::vector<std::uint8_t>* owned,
                    const std::string& entry) {
    const Head head = formats::recogniseHead(file);
    if (const std::string archive = formats::archiveRefusal(head); !archive.empty()) {
        throw StateFormatError(archive);
    }
    if (file.size() > kMaxDecodedSize) {
        throw StateFormatError("it is larger than 64 MiB, more than any save state");
    }
    if (!entry.empty() && head != Head::Zip) {
        throw StateFormatError("it is no longer an archive of several states");
    }

    auto layers = std::make_shared<DecodedState::Layers>();
    layers->packedSize = file.size();
    std::optional<WramPlace> wram;
    if (head == Head::Gzip) {
        formats::GzipMember member = formats::gunzip(file);
        layers->container = Container::Gzip;
        layers->gzipHeader = std::move(member.header);
        layers->data = std::move(member.data);
    } else if (head == Head::Rzip) {
        formats::RzipFile rzip = formats::unrzip(file);
        layers->container = Container::Rzip;
        layers->data = std::move(rzip.data);
        rzip.data = {};
        layers->rzipLayout = std::move(rzip);
    } else if (head == Head::Zip) {
        layers->container = Container::BsnesArchive;
        layers->archive = formats::readBsnesArchive(file);
        layers->entry = chosenEntry(layers->archive, entry);
        const formats::ArchiveEntry& chosen = layers->archive.entries[layers->entry];
        wram = decodeStateFile(formats::archiveEntryData(file, chosen), *layers);
        wram->what += ", " + formats::quotedName(entryLabel(chosen)) + " of a bsnes state archive";
        layers->file = wholeFile(file, owned);
    } else if (head == Head::BsnesStateFile) {
        layers->container = Container::BsnesStateFile;
        wram = decodeStateFile(file, *layers);
        layers->file = wholeFile(file, owned);
    } else if (head == Head::Mesen) {
        formats::MesenState mesen = formats::decodeMesen(file);
        if (mesen.packed) {
            layers->container = Container::Mesen;
            layers->data = std::move(mesen.data);
            mesen.data = {};
            wram = WramPlace{mesen.wramAt, "a Mesen 2 state"};
            layers->mesen = std::move(mesen);
            layers->file = wholeFile(file, owned);
        } else {
            // Stored: the entries are the file's own bytes, patched in place.
            wram = WramPlace{formats::mesenStoredWramInFile(mesen), "a Mesen 2 state"};
            layers->data = wholeFile(file, owned);
        }
    } else {
        layers->data = wholeFile(file, owned);
    }

    if (!wram) {
        const Head inner = formats::recogniseHead(layers->data);
        if (!belongsIn(layers->container, inner)) {
            if (layers->container == Container::Plain) {
                throw StateFormatError("it is not a save state this editor knows");
            }
            throw StateFormatError(unknownInside(layers->container));
        }
        wram = findWram(inner, layers->data);
    }
    layers->blockOffset = wram->offset + formats::kBlockInWram;
    if (layers->blockOffset + kBlockSize > layers->data.size()) {
        throw StateFormatError("it is " + wram->what + ", but cut short or damaged");
    }
    layers->description = wram->what + containerName(layers->container);
    return DecodedState(std::move(layers));
}

}  // namespace

DecodedState decodeState(std::span<const std::uint8_t> file) {
    return decode(file, nullptr, {});
}

DecodedState decodeState(std::vector<std::uint8_t>&& file) {
    return decode(file, &file, {});
}

DecodedState decodeState(std::span<const std::uint8_t> file, const std::string& entry) {
    return decode(file, nullptr, entry);
}

DecodedState decodeState(std::vector<std::uint8_t>&& file, const std::string& entry) {
    return decode(file, &file, entry);
}

std::vector<std::string> listStates(std::span<const std::uint8_t> file) {
    if (formats::recogniseHead(file) != Head::Zip) return {};
    if (file.size() > kMaxDecodedSize) {
        throw StateFormatError("it is larger than 64 MiB, more than any save state");
    }
    std::vector<std::string> names;
    for (const formats::ArchiveEntry& entry : formats::readBsnesArchive(file).entries) {
        names.push_back(entryLabel(entry));
    }
    return names;
}

DecodedState::DecodedState(std::shared_ptr<const Layers> layers) : layers_(std::move(layers)) {}

const std::string& DecodedState::description() const {
    return layers_->description;
}

bool DecodedState::inPlace() const {
    return layers_->container == Container::Plain;
}

std::size_t DecodedState::blockFileOffset() const {
    return layers_->blockOffset;
}

BlockBytes DecodedState::block() const {
    BlockBytes block{};
    std::copy_n(layers_->data.begin() + static_cast<std::ptrdiff_t>(layers_->blockOffset),
                kBlockSize, block.begin());
    return block;
}

std::vector<std::uint8_t> DecodedState::withBlock(const BlockBytes& block) const {
    const formats::PatchedData data{layers_->data, layers_->blockOffset, block};
    switch (layers_->container) {
        case Container::Gzip:
            return formats::gzip(layers_->gzipHeader, data, layers_->packedSize);
        case Container::Rzip:
            return formats::rzip(layers_->rzipLayout, data, layers_->packedSize);
        case Container::BsnesStateFile:
            return formats::bsnesStateFileWithBlock(layers_->file, layers_->data,
                                                    layers_->blockOffset, block);
        case Container::BsnesArchive: {
            const formats::ArchiveEntry& entry = layers_->archive.entries[layers_->entry];
            const Bytes file = layers_->file;
            const std::vector<std::uint8_t> stateFile = formats::bsnesStateFileWithBlock(
                file.subspan(entry.dataAt, entry.size), layers_->data, layers_->blockOffset, block);
            return formats::archiveWithEntry(file, layers_->archive, entry, stateFile);
        }
        case Container::Mesen:
            return formats::mesenWithData(layers_->file, layers_->mesen, data);
        case Container::Plain:
            break;
    }
    std::vector<std::uint8_t> file = layers_->data;
    std::copy(block.begin(), block.end(),
              file.begin() + static_cast<std::ptrdiff_t>(layers_->blockOffset));
    return file;
}

}  // namespace brindlemoor
