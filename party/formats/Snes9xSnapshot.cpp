// A Snes9x snapshot: "#!s9xsnp:" and a 4-digit version, a line feed, then
// blocks of a 3-character name, ':', a 6-digit decimal length, ':' and the
// data. A length over 999,999 is written "--" and the length in 4 bytes
// big-endian in those six places, so the data starts 11 bytes in either way.
// WRAM is the data of the block named RAM, found by name since the blocks
// before it change size between versions. Versions 10 (snes9x2010) to 14
// (RetroArch's core since 2026) all keep that block as it is.
#include <string>

#include "party/formats/Payloads.h"

namespace brindlemoor::formats {
namespace {

constexpr std::size_t kHeaderSize = 14;  // "#!s9xsnp:0012\n"
constexpr std::int64_t kFirstVersion = 10;
constexpr std::int64_t kLastVersion = 14;
constexpr std::size_t kBlockHeadSize = 11;  // "RAM:131072:"

[[noreturn]] void damaged() {
    throw StateFormatError("it is a Snes9x snapshot, but cut short or damaged");
}

bool isDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

// The decimal number in `count` digits at `at`, or -1 if any isn't a digit.
std::int64_t readDigits(Bytes b, std::size_t at, std::size_t count) {
    std::int64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!isDigit(b[at + i])) return -1;
        value = value * 10 + (b[at + i] - '0');
    }
    return value;
}

}  // namespace

WramPlace findSnes9xWram(Bytes payload) {
    if (payload.size() < kHeaderSize || payload[13] != '\n') damaged();
    const std::int64_t version = readDigits(payload, 9, 4);
    if (version < 0) damaged();
    if (version < kFirstVersion || version > kLastVersion) {
        throw StateFormatError("it is a Snes9x snapshot of version " + std::to_string(version) +
                               ", which this editor does not read");
    }

    std::size_t at = kHeaderSize;
    while (true) {
        if (!fits(payload.size(), at, kBlockHeadSize) || payload[at + 3] != ':' ||
            payload[at + 10] != ':') {
            damaged();
        }
        std::uint64_t length = 0;
        const std::size_t data = at + kBlockHeadSize;
        if (payload[at + 4] == '-' && payload[at + 5] == '-') {
            length = readBe32(payload, at + 6);
        } else {
            const std::int64_t digits = readDigits(payload, at + 4, 6);
            if (digits < 0) damaged();
            length = static_cast<std::uint64_t>(digits);
        }
        if (!fits(payload.size(), data, length)) damaged();
        if (startsWith(payload.subspan(at), "RAM")) {
            if (length != kWramSize) damaged();
            return WramPlace{data, "a Snes9x snapshot"};
        }
        at = data + length;
    }
}

}  // namespace brindlemoor::formats
