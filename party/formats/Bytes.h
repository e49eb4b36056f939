#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reading the numbers and names of a state's headers, and writing them again.
// Every reader checks with fits() first, so none of these reads past the end.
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

inline void appendLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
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

// The data with `patch` in place of the bytes at `at`: what a save packs,
// without copying a state of a few MiB to change 384 bytes of it.
struct PatchedData {
    Bytes data;
    std::size_t at;
    Bytes patch;

    std::size_t size() const { return data.size(); }

    // Calls run(Bytes) for each non-empty run of bytes of [begin, end), in
    // order.
    template <typename Run>
    void forEachRun(std::size_t begin, std::size_t end, Run run) const {
        const std::size_t patchEnd = at + patch.size();
        const auto part = [&](Bytes from, std::size_t offset, std::size_t first, std::size_t last) {
            if (first < last) run(from.subspan(first - offset, last - first));
        };
        part(data, 0, begin, std::min(end, at));
        part(patch, at, std::max(begin, at), std::min(end, patchEnd));
        part(data, 0, std::max(begin, patchEnd), end);
    }
};

}  // namespace brindlemoor::formats
