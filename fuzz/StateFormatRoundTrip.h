#pragma once

// What every format fuzzer checks: decoding any bytes never crashes and
// refuses only with StateFormatError; a state that decodes saves and decodes
// again to the same block, and a changed block comes back as it was written.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "party/formats/StateFormat.h"

namespace brindlemoor::fuzzing {

inline void checkRoundTrip(std::span<const std::uint8_t> file) {
    std::vector<std::uint8_t> saved;
    BlockBytes block{};
    try {
        const DecodedState state = decodeState(file);
        block = state.block();
        if (state.inPlace()) {
            const std::size_t at = state.blockFileOffset();
            if (at + kBlockSize > file.size()) std::abort();
            if (!std::equal(block.begin(), block.end(), file.begin() + at)) std::abort();
            if (!std::ranges::equal(state.withBlock(block), file)) std::abort();
        }
        BlockBytes changed = block;
        for (std::uint8_t& b : changed) b = static_cast<std::uint8_t>(~b);
        if (decodeState(state.withBlock(changed)).block() != changed) std::abort();
        saved = state.withBlock(block);
    } catch (const StateFormatError&) {
        return;
    }
    if (decodeState(saved).block() != block) std::abort();
}

// A plain state for the fuzzer: the input with its first bytes set to the
// format's magic, and one run of zero bytes put back in. The input starts
// with the run's length (u32 LE, at most 2 MiB) and where it goes (u32 LE),
// so a seed of a few KiB stands for a state of several hundred, whose WRAM
// and other large data are zeros.
inline std::vector<std::uint8_t> plainState(const std::uint8_t* data, std::size_t size,
                                            std::string_view magic) {
    if (size < 8) return {};
    const auto le32 = [data](std::size_t at) {
        return std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8 |
               std::uint32_t{data[at + 2]} << 16 | std::uint32_t{data[at + 3]} << 24;
    };
    const std::size_t run = le32(0) % ((2u << 20) + 1);
    std::vector<std::uint8_t> state(data + 8, data + size);
    const std::size_t at = std::min<std::size_t>(le32(4), state.size());
    state.insert(state.begin() + static_cast<std::ptrdiff_t>(at), run, 0);
    if (!state.empty())
        std::memcpy(state.data(), magic.data(), std::min(magic.size(), state.size()));
    return state;
}

}  // namespace brindlemoor::fuzzing
