/*
 * Reads and builds the byte images that the state-file tests compare against: the block window at
 * kBlockOffset, the block an encoded party yields, and the whole file a save should leave. blockOf
 * and sameOutsideBlock both read through byteAt, so a byte past a file's end counts as zero on
 * both sides, matching how savedFile pads a short file. isStartOf and sameOutsideBlock return
 * gtest assertion results that name the first differing byte instead of a bare false.
 */
#include "tests/support/StateBytes.h"

#include <algorithm>

namespace brindlemoor::testing {

namespace {

// Cast once so all index arithmetic here stays in size_t; the block covers the half-open range
// from kBlockStart to kBlockEnd.
constexpr std::size_t kBlockStart = static_cast<std::size_t>(kBlockOffset);
constexpr std::size_t kBlockEnd = kBlockStart + kBlockSize;

// Any index at or past the end reads as zero, which is how a short file is treated as if padded.
std::uint8_t byteAt(const Bytes& file, std::size_t at) {
    return at < file.size() ? file[at] : 0;
}

}  // namespace

Bytes blockOf(const Bytes& file) {
    Bytes block(kBlockSize, 0);
    // Copies through byteAt, so for a file ending inside the block the missing tail of the 384
    // bytes comes back as zeros.
    for (std::size_t i = 0; i < kBlockSize; ++i) block[i] = byteAt(file, kBlockStart + i);
    return block;
}

Bytes encodedBlock(const PartyTable& party) {
    const BlockBytes block = encodeBlock(party);
    return Bytes(block.begin(), block.end());
}

Bytes savedFile(const Bytes& before, const PartyTable& party) {
    Bytes after = before;
    // Only a file shorter than the block's end grows, with zeros; a longer file keeps its length
    // and every byte after the block.
    if (after.size() < kBlockEnd) after.resize(kBlockEnd, 0);
    const BlockBytes block = encodeBlock(party);
    std::copy(block.begin(), block.end(), after.begin() + static_cast<std::ptrdiff_t>(kBlockStart));
    return after;
}

::testing::AssertionResult isStartOf(const Bytes& part, const Bytes& whole) {
    if (part.size() > whole.size()) {
        return ::testing::AssertionFailure()
               << part.size() << " bytes, more than the " << whole.size() << " expected";
    }
    // The size check above guarantees whole has at least part.size() bytes, so this three-iterator
    // mismatch stays inside it.
    const auto differs = std::mismatch(part.begin(), part.end(), whole.begin());
    if (differs.first != part.end()) {
        return ::testing::AssertionFailure()
               << "byte " << (differs.first - part.begin()) << " is " << int{*differs.first}
               << ", not " << int{*differs.second};
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameOutsideBlock(const Bytes& before, const Bytes& after) {
    // Walks to the longer length so bytes one file has and the other lacks are compared with zero:
    // a 10-byte before and a 12-byte after whose last two bytes are zero still agree.
    const std::size_t length = std::max(before.size(), after.size());
    for (std::size_t i = 0; i < length; ++i) {
        if (i >= kBlockStart && i < kBlockEnd) continue;
        if (byteAt(before, i) != byteAt(after, i)) {
            return ::testing::AssertionFailure()
                   << "byte " << i << " outside the block changed from " << int{byteAt(before, i)}
                   << " to " << int{byteAt(after, i)};
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace brindlemoor::testing
