#include "party/formats/StateFormat.h"

#include <algorithm>

#include "party/formats/DecodedLayers.h"
#include "party/formats/FormatTable.h"

namespace brindlemoor {

using formats::Bytes;
using formats::Format;
using formats::WramPlace;

namespace {

// The row whose magic these first bytes start with, or none. Inside a
// container only the rows it may hold are candidates, so a header that means
// one thing bare (higan's) and another inside (bsnes's) is read as the latter.
const Format* recognise(Bytes head, const Format* holder = nullptr) {
    for (const Format& format : formats::formatTable()) {
        if (holder != nullptr && !holder->mayHold(format.id)) continue;
        if (formats::startsWith(head, format.magic) &&
            (format.confirm == nullptr || format.confirm(head))) {
            return &format;
        }
    }
    return nullptr;
}

// Whether `inner` may lie inside `holder`; a file itself (no holder) may be
// any format.
bool mayHold(const Format* holder, const Format* inner) {
    return inner != nullptr && (holder == nullptr || holder->mayHold(inner->id));
}

[[noreturn]] void notInside(const Format* holder) {
    if (holder == nullptr) throw StateFormatError("it is not a save state this editor knows");
    throw StateFormatError(std::string(holder->unknownInside));
}

// WRAM in data that no longer has a compression layer around it, through
// the containers read in place.
WramPlace findWram(const Format& format, Bytes data) {
    if (format.frame == nullptr) return format.findWram(data);
    const formats::InnerRun run = format.frame(data);
    const Bytes inner = data.subspan(run.offset, run.size);
    const Format* held = recognise(inner, &format);
    if (!mayHold(&format, held)) notInside(&format);
    WramPlace place = findWram(*held, inner);
    return WramPlace{run.offset + place.offset, std::string(format.prefix) + place.what};
}

}  // namespace

bool needsDecoding(std::span<const std::uint8_t> head) {
    return recognise(head.first(std::min(head.size(), kFormatHeadSize))) != nullptr;
}

namespace {

// The state whose compression layers are peeled into `layers`; `format` is
// what their innermost data is, unless `holder`, the innermost layer, reads
// its data itself.
DecodedState readData(std::shared_ptr<DecodedState::Layers> layers, const Format* format,
                      const Format* holder) {
    const Bytes data = *layers->data;
    const WramPlace wram = holder != nullptr && holder->findWramInside != nullptr
                               ? holder->findWramInside(data)
                               : findWram(*format, data);
    layers->blockOffset = wram.offset + formats::kBlockInWram;
    if (layers->blockOffset + kBlockSize > data.size()) {
        throw StateFormatError("it is " + wram.what + ", but cut short or damaged");
    }
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(layers->blockOffset), kBlockSize,
                layers->block.begin());
    layers->description = wram.what;
    for (auto packing = layers->packings.rbegin(); packing != layers->packings.rend(); ++packing) {
        layers->description += packing->format->suffix;
    }
    return DecodedState(std::move(layers));
}

// Decodes file (the state named `entry` in an archive of several); a plain
// state takes over *owned (which file views) instead of copying it, when the
// caller gives its bytes away.
DecodedState decode(std::span<const std::uint8_t> file, std::vector<std::uint8_t>* owned,
                    const std::string& entry) {
    const Format* format = recognise(file);
    if (format != nullptr && !format->refusal.empty()) {
        throw StateFormatError(std::string(format->refusal));
    }
    if (file.size() > kMaxDecodedSize) {
        throw StateFormatError("it is larger than 64 MiB, more than any save state");
    }
    // A name chosen in an archive is never looked for in another kind of
    // file, which may have taken the archive's place since.
    if (!entry.empty() && (format == nullptr || format->unpackEntry == nullptr)) {
        throw StateFormatError("it is no longer an archive of several states");
    }

    auto layers = std::make_shared<DecodedState::Layers>();
    // Peel the compression layers, outside in.
    const Format* holder = nullptr;
    Bytes data = file;
    while (true) {
        if (!mayHold(holder, format)) notInside(holder);
        if (format->unpack == nullptr) break;
        formats::Unpacked unpacked = layers->packings.empty() && !entry.empty()
                                         ? format->unpackEntry(data, entry)
                                         : format->unpack(data);
        layers->packings.push_back({format, std::move(unpacked.layout), data.size()});
        layers->data = std::make_shared<std::vector<std::uint8_t>>(std::move(unpacked.data));
        data = *layers->data;
        holder = format;
        if (holder->findWramInside != nullptr) {
            if (holder->holds != 0 && !mayHold(holder, recognise(data, holder))) notInside(holder);
            break;
        }
        format = recognise(data, holder);
    }
    if (layers->packings.empty()) {
        layers->data = owned != nullptr
                           ? std::make_shared<std::vector<std::uint8_t>>(std::move(*owned))
                           : std::make_shared<std::vector<std::uint8_t>>(file.begin(), file.end());
    }

    return readData(std::move(layers), format, holder);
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
    const Format* format = recognise(file);
    if (format == nullptr || format->list == nullptr) return {};
    if (file.size() > kMaxDecodedSize) {
        throw StateFormatError("it is larger than 64 MiB, more than any save state");
    }
    return format->list(file);
}

DecodedState::DecodedState(std::shared_ptr<const Layers> layers) : layers_(std::move(layers)) {}

const std::string& DecodedState::description() const {
    return layers_->description;
}

bool DecodedState::inPlace() const {
    return layers_->packings.empty();
}

std::size_t DecodedState::blockFileOffset() const {
    return layers_->blockOffset;
}

BlockBytes DecodedState::block() const {
    return layers_->block;
}

std::vector<std::uint8_t> DecodedState::withBlock(const BlockBytes& block) const {
    if (layers_->packings.empty()) {
        std::vector<std::uint8_t> file = *layers_->data;
        std::copy(block.begin(), block.end(),
                  file.begin() + static_cast<std::ptrdiff_t>(layers_->blockOffset));
        return file;
    }
    // Packed inside out: each layer packs what the one inside it gave back.
    std::vector<std::uint8_t> file;
    formats::PatchedData patched{*layers_->data, layers_->blockOffset, block};
    for (auto packing = layers_->packings.rbegin(); packing != layers_->packings.rend();
         ++packing) {
        file = packing->format->pack(packing->layout, patched, packing->packedSize);
        patched = formats::PatchedData{file, 0, {}};
    }
    return file;
}

DecodedState DecodedState::checkedWithBlock(std::span<const std::uint8_t> file,
                                            const BlockBytes& block) const {
    // Nested compression, and a layer with no check of its own (one that
    // re-codes its data whole), are decoded whole.
    if (layers_->packings.size() != 1 || layers_->packings.front().format->check == nullptr)
        return decodeState(file);
    const Layers::Packing& packing = layers_->packings.front();
    const formats::PatchedData patched{*layers_->data, layers_->blockOffset, block};
    auto layers = std::make_shared<DecodedState::Layers>();
    layers->packings.push_back(
        {packing.format, packing.format->check(file, packing.layout, patched), file.size()});
    // The new data is this one's with the block: the same buffer, the block
    // put in place for the reading below and kept with the new state.
    layers->data = layers_->data;
    std::copy(block.begin(), block.end(),
              layers->data->begin() + static_cast<std::ptrdiff_t>(layers_->blockOffset));
    const Format* format = recognise(*layers->data, packing.format);
    if (!mayHold(packing.format, format)) notInside(packing.format);
    return readData(std::move(layers), format, nullptr);
}

}  // namespace brindlemoor
