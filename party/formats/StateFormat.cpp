#include "party/formats/StateFormat.h"

#include <algorithm>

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
WramPlace findWram(Head head, Bytes data, Container container) {
    switch (head) {
        case Head::Rastate:
            return formats::findRastateWram(data);
        case Head::Snes9x:
            return formats::findSnes9xWram(data);
        case Head::Mednafen:
            return formats::findMednafenWram(data);
        case Head::Bsnes:
            return formats::findBsnesWram(data);
        case Head::Ares:
            return formats::findAresWram(data);
        case Head::Higan:
            // Only a bare file is higan's; RetroArch's bsnes core writes the
            // same header, so inside RZIP it is read as bsnes.
            if (container == Container::Plain) formats::findHiganWram(data);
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
            return inner == Head::Rastate || inner == Head::Snes9x || inner == Head::Bsnes ||
                   inner == Head::Higan;
        case Container::Plain:
            return inner == Head::Rastate || inner == Head::Snes9x || inner == Head::Mednafen ||
                   inner == Head::Bsnes || inner == Head::Ares || inner == Head::Higan;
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
        case Container::Plain:
            break;
    }
    return "";
}

}  // namespace

bool needsDecoding(std::span<const std::uint8_t> head) {
    return formats::recogniseHead(head.first(std::min(head.size(), kFormatHeadSize))) !=
           Head::Unknown;
}

namespace {

// Decodes file; a plain state takes over *owned (which file views) instead of
// copying it, when the caller gives its bytes away.
DecodedState decode(std::span<const std::uint8_t> file, std::vector<std::uint8_t>* owned) {
    const Head head = formats::recogniseHead(file);
    if (const std::string archive = formats::archiveRefusal(head); !archive.empty()) {
        throw StateFormatError(archive);
    }
    if (file.size() > kMaxDecodedSize) {
        throw StateFormatError("it is larger than 64 MiB, more than any save state");
    }

    auto layers = std::make_shared<DecodedState::Layers>();
    layers->packedSize = file.size();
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
    } else if (owned != nullptr) {
        layers->data = std::move(*owned);
    } else {
        layers->data.assign(file.begin(), file.end());
    }

    const Head inner = formats::recogniseHead(layers->data);
    if (!belongsIn(layers->container, inner)) {
        if (layers->container == Container::Plain) {
            throw StateFormatError("it is not a save state this editor knows");
        }
        throw StateFormatError(unknownInside(layers->container));
    }
    const WramPlace wram = findWram(inner, layers->data, layers->container);
    layers->blockOffset = wram.offset + formats::kBlockInWram;
    if (layers->blockOffset + kBlockSize > layers->data.size()) {
        throw StateFormatError("it is " + wram.what + ", but cut short or damaged");
    }
    layers->description = wram.what + containerName(layers->container);
    return DecodedState(std::move(layers));
}

}  // namespace

DecodedState decodeState(std::span<const std::uint8_t> file) {
    return decode(file, nullptr);
}

DecodedState decodeState(std::vector<std::uint8_t>&& file) {
    return decode(file, &file);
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
        case Container::Plain:
            break;
    }
    std::vector<std::uint8_t> file = layers_->data;
    std::copy(block.begin(), block.end(),
              file.begin() + static_cast<std::ptrdiff_t>(layers_->blockOffset));
    return file;
}

}  // namespace brindlemoor
