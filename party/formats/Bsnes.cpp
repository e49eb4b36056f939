// The two bsnes serializers RetroArch's cores write, both starting "BST1".
//
// bsnes-mercury: u32 LE serializer version 27, 64 characters of the
// cartridge's SHA-256, a 512-byte description, a 16-byte profile name.
// bsnes v115: u32 LE size of the whole payload, 16 bytes of version text
// "115.1", a 512-byte description, a byte each for synchronize and fastPPU.
// Standalone bsnes writes the same serializer inside its state files, with
// version text "115" (the v115 release, two bytes shorter, WRAM in the same
// place) or "115.1".
//
// In both WRAM follows the cartridge's save RAM, whose size is not stored: it
// is the payload's size minus the size the same serializer writes without
// save RAM (measured from states of our test cartridge). Cartridges declare
// save RAM as 1 KiB << n; this editor accepts none, or 2 KiB to 512 KiB,
// and refuses any other difference rather than guess where WRAM lies.
#include <array>
#include <string>

#include "party/formats/Payloads.h"

namespace brindlemoor::formats {
namespace {

constexpr std::size_t kVersionTextAt = 8;
constexpr std::size_t kVersionTextSize = 16;

constexpr std::uint32_t kMercuryVersion = 27;
constexpr std::size_t kMercuryProfileAt = 8 + 64 + 512;
constexpr std::size_t kMercuryHeaderSize = kMercuryProfileAt + 16;
constexpr std::size_t kMercuryWram = 0x2AA3;  // with no save RAM

struct Profile {
    std::string_view name;
    std::size_t sizeWithoutSaveRam;
};
constexpr std::array<Profile, 3> kMercuryProfiles{{
    {"Accuracy", 289684},
    {"Balanced", 375848},
    {"Performance", 320941},
}};

constexpr std::size_t kV115HeaderSize = 8 + 16 + 512;
constexpr std::size_t kV115Wram = 0x284;  // with no save RAM

struct V115Version {
    std::string_view text;
    std::size_t sizeWithoutSaveRam;
};
constexpr V115Version kV115Point1{"115.1", 282231};
constexpr std::array<V115Version, 2> kStateFileVersions{{{"115", 282229}, kV115Point1}};

bool isSaveRamSize(std::size_t size) {
    const bool powerOfTwo = (size & (size - 1)) == 0;
    return size == 0 || (powerOfTwo && size >= (2u << 10) && size <= (512u << 10));
}

// v115 writes short version text where mercury writes hex digits of a hash:
// digits and dots, then NULs to the end of the 16 bytes.
bool isVersionText(Bytes payload) {
    const std::string_view text = paddedName(payload, kVersionTextAt, kVersionTextSize);
    if (text.empty() || text.size() == kVersionTextSize) return false;
    for (const char c : text) {
        if ((c < '0' || c > '9') && c != '.') return false;
    }
    for (std::size_t i = text.size(); i < kVersionTextSize; ++i) {
        if (payload[kVersionTextAt + i] != 0) return false;
    }
    return true;
}

// WRAM's offset, after the save RAM the payload's size leaves room for.
std::size_t wramAfterSaveRam(std::size_t payloadSize, std::size_t sizeWithoutSaveRam,
                             std::size_t wramWithout, const std::string& what) {
    const std::size_t saveRam = payloadSize - sizeWithoutSaveRam;
    if (payloadSize < sizeWithoutSaveRam || !isSaveRamSize(saveRam)) {
        throw StateFormatError("it is " + what + " whose size fits no cartridge save RAM");
    }
    return wramWithout + saveRam;
}

template <std::size_t N>
WramPlace findV115Wram(Bytes payload, const std::array<V115Version, N>& versions) {
    const std::string_view text = paddedName(payload, kVersionTextAt, kVersionTextSize);
    const V115Version* version = nullptr;
    for (const V115Version& known : versions) {
        if (text == known.text) version = &known;
    }
    if (version == nullptr) {
        throw StateFormatError("it is a bsnes state of version " + quotedName(text) +
                               ", which this editor does not read");
    }
    std::string what = "a bsnes v115 state";
    // The emulator checks this size on load; a payload of another size is
    // cut short or has grown.
    if (payload.size() < kV115HeaderSize || readLe32(payload, 4) != payload.size()) {
        throw StateFormatError("it is " + what + ", but cut short or damaged");
    }
    return WramPlace{wramAfterSaveRam(payload.size(), version->sizeWithoutSaveRam, kV115Wram, what),
                     std::move(what)};
}

WramPlace findMercuryWram(Bytes payload) {
    const std::uint32_t version = readLe32(payload, 4);
    if (version != kMercuryVersion) {
        throw StateFormatError("it is a bsnes-mercury state of version " + std::to_string(version) +
                               ", which this editor does not read");
    }
    if (payload.size() < kMercuryHeaderSize) {
        throw StateFormatError("it is a bsnes-mercury state, but cut short or damaged");
    }
    const std::string_view name = paddedName(payload, kMercuryProfileAt, 16);
    for (const Profile& profile : kMercuryProfiles) {
        if (name != profile.name) continue;
        std::string what = "a bsnes-mercury state (" + std::string(name) + " profile)";
        return WramPlace{
            wramAfterSaveRam(payload.size(), profile.sizeWithoutSaveRam, kMercuryWram, what),
            std::move(what)};
    }
    throw StateFormatError("it is a bsnes-mercury state of the profile " + quotedName(name) +
                           ", which this editor does not read");
}

}  // namespace

WramPlace findBsnesWram(Bytes payload) {
    if (payload.size() < kVersionTextAt + kVersionTextSize) {
        throw StateFormatError("it is a bsnes state, but cut short or damaged");
    }
    return isVersionText(payload) ? findV115Wram(payload, std::array{kV115Point1})
                                  : findMercuryWram(payload);
}

WramPlace findBsnesStateFileWram(Bytes serializer) {
    if (serializer.size() < kVersionTextAt + kVersionTextSize || !startsWith(serializer, "BST1")) {
        throw StateFormatError("it is a bsnes state, but cut short or damaged");
    }
    return findV115Wram(serializer, kStateFileVersions);
}

}  // namespace brindlemoor::formats
