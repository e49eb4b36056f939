#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Reading the numbers and names of a state's headers. Every caller checks
// with fits() first, so none of these reads past the end.
namespace brindlemoor::formats {

using Bytes = std::span<const std::uint8_t>;

// The console's work RAM, and where the party block lies in it.
inline constexpr std::size_t kWramSize = 0x20000;
inline constexpr std::size_t kBlockInWram = 0x99D3;

// Whether `length` bytes starting at `at` lie within `size` bytes, without
// overflowing on lengths read from a damaged file.
inline bool fits(std::size_t size, std::uint64_t at, std::uint64_t length) {
    return at <= size && length <= size - at;
}

inline std::uint32_t readLe32(Bytes b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

inline std::uint64_t readLe64(Bytes b, std::size_t at) {
    return std::uint64_t{readLe32(b, at)} | std::uint64_t{readLe32(b, at + 4)} << 32;
}

inline std::uint32_t readBe32(Bytes b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | std::uint32_t{b[at + 3]};
}

inline bool startsWith(Bytes b, std::string_view prefix) {
    if (b.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (b[i] != static_cast<std::uint8_t>(prefix[i])) return false;
    }
    return true;
}

// The bytes of a fixed-width, NUL-padded name up to its first NUL.
inline std::string_view paddedName(Bytes b, std::size_t at, std::size_t width) {
    const char* start = reinterpret_cast<const char*>(b.data() + at);
    std::size_t length = 0;
    while (length < width && start[length] != '\0') ++length;
    return {start, length};
}

// A name read from a file, fit to quote in a message: printable ASCII only.
inline std::string quotedName(std::string_view name) {
    std::string out = "\"";
    for (const char c : name.substr(0, 32)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return out + "\"";
}

}  // namespace brindlemoor::formats
