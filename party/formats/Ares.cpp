// ares's save states (.bs1 to .bs9): its serializer written raw, with no
// compression and no size field. "BST1", a byte (synchronize), 16 bytes of
// version text, a 512-byte description, then the system. WRAM follows the
// cartridge's RAM, whose size is not stored: it is the file's size minus the
// size the same version writes without cartridge RAM (measured from states of
// our test cartridge). Each release may move WRAM, so only versions we have
// real states of are read.
//
// higan writes the same "BST1" header as bsnes v115 (a u32 size, then the
// version text "115" at offset 8) into a bare file. No state of it was ever
// examined, so it is recognised only to be refused.
#include <array>
#include <string>

#include "party/formats/Payloads.h"

namespace brindlemoor::formats {
namespace {

constexpr std::size_t kAresVersionAt = 5;
constexpr std::size_t kHiganVersionAt = 8;
constexpr std::size_t kVersionTextSize = 16;

struct AresVersion {
    std::string_view text;
    std::size_t sizeWithoutCartridgeRam;
    std::size_t wramWithout;
};
// Measured from real states of our test cartridge.
constexpr std::array<AresVersion, 1> kAresVersions{{
    {"125", 265948, 0x28B},  // ares 126 (Debian 12) writes "125"
}};

// Version text as the serializers write it: "125", "v131", "115.1". Digits
// and dots, perhaps after a 'v', then NULs to the end of the 16 bytes.
bool isVersionText(Bytes b, std::size_t at) {
    if (!fits(b.size(), at, kVersionTextSize)) return false;
    const std::string_view text = paddedName(b, at, kVersionTextSize);
    const std::string_view number = text.starts_with('v') ? text.substr(1) : text;
    if (number.empty() || text.size() == kVersionTextSize) return false;
    if (number.front() < '0' || number.front() > '9') return false;
    for (const char c : number) {
        if ((c < '0' || c > '9') && c != '.') return false;
    }
    for (std::size_t i = text.size(); i < kVersionTextSize; ++i) {
        if (b[at + i] != 0) return false;
    }
    return true;
}

bool isCartridgeRamSize(std::size_t size) {
    const bool powerOfTwo = (size & (size - 1)) == 0;
    return size == 0 || (powerOfTwo && size >= (2u << 10) && size <= (512u << 10));
}

}  // namespace

bool isAresSerializer(Bytes head) {
    return startsWith(head, "BST1") && head.size() > 4 && head[4] <= 1 &&
           isVersionText(head, kAresVersionAt);
}

bool isHiganSerializer(Bytes head) {
    return startsWith(head, "BST1") && isVersionText(head, kHiganVersionAt) &&
           paddedName(head, kHiganVersionAt, kVersionTextSize) == "115";
}

WramPlace findAresWram(Bytes payload) {
    if (!isAresSerializer(payload)) {
        throw StateFormatError("it is an ares state, but cut short or damaged");
    }
    const std::string_view version = paddedName(payload, kAresVersionAt, kVersionTextSize);
    for (const AresVersion& known : kAresVersions) {
        if (version != known.text) continue;
        if (payload.size() < known.sizeWithoutCartridgeRam ||
            !isCartridgeRamSize(payload.size() - known.sizeWithoutCartridgeRam)) {
            throw StateFormatError("it is an ares state whose size fits no cartridge save RAM");
        }
        return WramPlace{known.wramWithout + payload.size() - known.sizeWithoutCartridgeRam,
                         "an ares state"};
    }
    throw StateFormatError("it is an ares state of version " + quotedName(version) +
                           ", which this editor does not read");
}

[[noreturn]] WramPlace findHiganWram(Bytes /*payload*/) {
    throw StateFormatError("it is a higan state, which this editor does not read");
}

}  // namespace brindlemoor::formats
