#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "party/formats/Bytes.h"

// Packing the innermost data again on a save, straight from the decoded data
// and the new block: a state of a few MiB is neither copied nor given an
// output buffer of its own size, since it packs to a few KiB.
namespace brindlemoor::formats {

// The data with `patch` in place of the bytes at `at`.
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

// Appends [begin, end) of `data` to `out`, compressed by zlib at `level` with
// these window bits (-15: raw deflate, 15: a zlib stream). `expected` is
// about how many bytes it packs to; the output grows past it when needed.
void appendDeflated(const PatchedData& data, std::size_t begin, std::size_t end, int windowBits,
                    std::size_t expected, std::vector<std::uint8_t>& out, int level = 6);

}  // namespace brindlemoor::formats
