// A Mednafen state: a 32-byte header ("MDFNSVST", u64 time, u32 version,
// u32 total length whose bit 31 marks big-endian data, u32 preview width and
// height), the preview (width x height x 3 bytes), then sections of a 32-byte
// name, a u32 LE size and the data. Inside a section, each variable is a u8
// name length, the name, a u32 LE size and the data. The preview's size moves
// everything after it, so the sections are always walked.
#include <optional>

#include "party/formats/Payloads.h"

namespace brindlemoor::formats {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kSectionHeadSize = 36;
constexpr std::uint32_t kBigEndianFlag = 0x80000000u;
// The snes module keeps its whole emulated console in one variable; WRAM
// starts this far into it.
constexpr std::size_t kWramInOmniCat = 0x20C;

[[noreturn]] void damaged() {
    throw StateFormatError("it is a Mednafen state, but cut short or damaged");
}

// WRAM among the variables of one section, if this section holds it.
std::optional<WramPlace> findInSection(Bytes payload, std::string_view section, std::size_t at,
                                       std::size_t end) {
    const bool faust = section == "SNES";
    const bool snes = section == "DATA";
    if (!faust && !snes) return std::nullopt;
    const Bytes vars = payload.first(end);
    while (at < end) {
        if (!fits(end, at, 1)) damaged();
        const std::size_t nameSize = vars[at];
        if (!fits(end, at + 1, nameSize + 4)) damaged();
        const std::string_view name(reinterpret_cast<const char*>(vars.data() + at + 1), nameSize);
        const std::uint32_t size = readLe32(vars, at + 1 + nameSize);
        const std::size_t data = at + 5 + nameSize;
        if (!fits(end, data, size)) damaged();
        if (faust && name == "WRAM") {
            if (size != kWramSize) damaged();
            return WramPlace{data, "a Mednafen state (snes_faust module)"};
        }
        if (snes && name == "OmniCat") {
            if (size < kWramInOmniCat + kWramSize) damaged();
            return WramPlace{data + kWramInOmniCat, "a Mednafen state (snes module)"};
        }
        at = data + size;
    }
    return std::nullopt;
}

}  // namespace

WramPlace findMednafenWram(Bytes payload) {
    if (payload.size() < kHeaderSize) damaged();
    const std::uint32_t total = readLe32(payload, 20);
    if ((total & kBigEndianFlag) != 0) {
        throw StateFormatError(
            "it is a Mednafen state with big-endian data, which this editor does not read");
    }
    if (total != payload.size()) damaged();
    const std::uint64_t preview = std::uint64_t{readLe32(payload, 24)} * readLe32(payload, 28) * 3;
    if (!fits(payload.size(), kHeaderSize, preview)) damaged();

    std::optional<WramPlace> found;
    int candidates = 0;
    for (std::size_t at = kHeaderSize + preview; at < payload.size();) {
        if (!fits(payload.size(), at, kSectionHeadSize)) damaged();
        const std::string_view name = paddedName(payload, at, 32);
        const std::uint32_t size = readLe32(payload, at + 32);
        const std::size_t data = at + kSectionHeadSize;
        if (!fits(payload.size(), data, size)) damaged();
        if (auto place = findInSection(payload, name, data, data + size)) {
            found = place;
            ++candidates;
        }
        at = data + size;
    }
    // A state of another system, or one with WRAM twice, is not guessed at.
    if (candidates != 1) {
        throw StateFormatError(
            "it is a Mednafen state of a system or module this editor does not read");
    }
    return *found;
}

}  // namespace brindlemoor::formats
