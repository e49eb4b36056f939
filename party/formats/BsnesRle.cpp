/*
 * Decodes and re-encodes bsnes's run-length code: a little-endian 64-bit decoded size, then
 * packets. A head below 128 is followed by head+1 literal bytes. A head of 128 or more is followed
 * by one byte, repeated (head & 127) + 4 times. recodeBsnesRle re-encodes only the packets that
 * cover a patch and copies every other coded byte as it was.
 */
#include "party/formats/BsnesRle.h"

#include <algorithm>
#include <cstring>

#include "party/formats/FormatTypes.h"

namespace brindlemoor::formats {
namespace {

constexpr std::size_t kSizeField = 8;
// A literal head 0..127 gives 1..128 bytes; a repeat head 0x80..0xFF gives 4..131.
constexpr std::size_t kMostLiterals = 128;
constexpr std::size_t kFewestRepeats = 4;
constexpr std::size_t kMostRepeats = 127 + kFewestRepeats;

[[noreturn]] void damaged() {
    throw StateFormatError("it is a bsnes state, but its coded data is cut short or damaged");
}

// One packet: where it starts in the code, and how many decoded bytes it makes.
struct Packet {
    // Offset of the packet's head in the coded bytes.
    std::size_t codedAt;
    // Head plus payload: 2 for a repeat, length + 1 for a literal.
    std::size_t codedSize;
    std::size_t length;
    bool repeat;
};

// Head 0x05 gives a literal of 6 bytes coded in 7; head 0x85 gives a repeat of 5 + 4 = 9 bytes
// coded in 2.
Packet packetAt(Bytes coded, std::size_t at) {
    const std::uint8_t head = coded[at];
    if (head < 128) {
        const std::size_t length = std::size_t{head} + 1;
        if (!fits(coded.size(), at + 1, length)) damaged();
        return {at, 1 + length, length, false};
    }
    if (!fits(coded.size(), at + 1, 1)) damaged();
    return {at, 2, std::size_t{head & 127u} + kFewestRepeats, true};
}

std::uint64_t decodedSizeOf(Bytes coded) {
    if (coded.size() < kSizeField) damaged();
    const std::uint64_t size = readLe64(coded, 0);
    if (size > kMaxDecodedSize) {
        throw StateFormatError(
            "it is a bsnes state, but unpacks to more than 64 MiB, more than any save state");
    }
    // A packet of two bytes makes at most 131: a larger size is a lie.
    if (size > (coded.size() - kSizeField) * kMostRepeats) damaged();
    return size;
}

// bsnes's own coding: runs of four or more in repeat packets, the rest in
// literal packets.
void encode(Bytes decoded, std::vector<std::uint8_t>& out) {
    // Start of the bytes not yet written to any packet.
    std::size_t literalsFrom = 0;
    const auto flushLiterals = [&](std::size_t upTo) {
        while (literalsFrom < upTo) {
            // 300 pending bytes go out as 128, 128 and 44, with heads 127, 127 and 43.
            const std::size_t n = std::min(kMostLiterals, upTo - literalsFrom);
            out.push_back(static_cast<std::uint8_t>(n - 1));
            out.insert(out.end(), decoded.begin() + static_cast<std::ptrdiff_t>(literalsFrom),
                       decoded.begin() + static_cast<std::ptrdiff_t>(literalsFrom + n));
            literalsFrom += n;
        }
    };
    std::size_t i = 0;
    while (i < decoded.size()) {
        std::size_t run = 1;
        // A run stops at 131; a longer run continues as a new run on the next pass.
        while (run < kMostRepeats && i + run < decoded.size() && decoded[i + run] == decoded[i]) {
            ++run;
        }
        // Runs of one to three bytes stay pending as literals.
        if (run < kFewestRepeats) {
            ++i;
            continue;
        }
        flushLiterals(i);
        out.push_back(static_cast<std::uint8_t>(0x80 | (run - kFewestRepeats)));
        out.push_back(decoded[i]);
        i += run;
        literalsFrom = i;
    }
    flushLiterals(decoded.size());
}

}  // namespace

// Rejects code that falls short of the size, overshoots it or has bytes left after it.
std::vector<std::uint8_t> decodeBsnesRle(Bytes coded) {
    const std::uint64_t size = decodedSizeOf(coded);
    // Room for a whole packet past the end, so that each packet is copied
    // or filled at its longest, a fixed size the compiler does inline; the
    // bytes past a short packet are overwritten by the next one.
    std::vector<std::uint8_t> out(size + kMostRepeats);
    std::uint8_t* const start = out.data();
    std::uint8_t* to = start;
    std::uint8_t* const end = start + size;
    const std::uint8_t* from = coded.data() + kSizeField;
    const std::uint8_t* const codedEnd = coded.data() + coded.size();
    while (to < end) {
        if (from >= codedEnd) damaged();
        const std::uint8_t head = *from;
        if (head < 128) {
            const std::size_t length = std::size_t{head} + 1;
            if (static_cast<std::size_t>(codedEnd - from) < 1 + length) damaged();
            // The fixed 128-byte copy is taken only when more than 128 coded bytes remain from the
            // head, so its read stays inside the code.
            if (static_cast<std::size_t>(codedEnd - from) > kMostLiterals) {
                std::memcpy(to, from + 1, kMostLiterals);
            } else {
                std::memcpy(to, from + 1, length);
            }
            to += length;
            from += 1 + length;
        } else {
            if (codedEnd - from < 2) damaged();
            // All 131 bytes are written whatever the count; since to is below end here, to + 131
            // stays within the slack.
            std::memset(to, from[1], kMostRepeats);
            to += (head & 127u) + kFewestRepeats;
            from += 2;
        }
        // bsnes never writes past the size.
        if (to > end) damaged();
    }
    // Trailing bytes after the last packet are refused.
    if (from != codedEnd) damaged();
    out.resize(size);
    return out;
}

// decoded must be the decoding of coded, and the patch must fit inside it; both are checked before
// anything is written.
void recodeBsnesRle(Bytes coded, Bytes decoded, std::size_t at, Bytes patch,
                    std::vector<std::uint8_t>& out) {
    const std::size_t patchEnd = at + patch.size();
    if (decodedSizeOf(coded) != decoded.size() || patchEnd > decoded.size()) damaged();
    if (patch.empty()) {
        out.insert(out.end(), coded.begin(), coded.end());
        return;
    }

    // The packets that hold the first and the last patched byte.
    std::size_t codedFrom = 0;
    std::size_t decodedFrom = 0;
    std::size_t codedTo = 0;
    std::size_t decodedTo = 0;
    std::size_t made = 0;
    // Walks whole packets until one reaches past the last patched byte. Example: a 131-byte
    // repeat, then a 6-byte literal, with at = 130 and 3 patched bytes. The first packet holds
    // 130, so decodedFrom is 0; the walk stops after the second, so decodedTo is 137.
    for (std::size_t codedAt = kSizeField; made < patchEnd;) {
        if (codedAt >= coded.size()) damaged();
        const Packet packet = packetAt(coded, codedAt);
        if (made <= at && at < made + packet.length) {
            codedFrom = codedAt;
            decodedFrom = made;
        }
        made += packet.length;
        codedAt += packet.codedSize;
        // After the loop these mark the end of the packet holding the last patched byte.
        codedTo = codedAt;
        decodedTo = made;
    }

    // The decoded bytes of just those packets, with the patch laid over them at its offset inside
    // the region.
    std::vector<std::uint8_t> region(decoded.begin() + static_cast<std::ptrdiff_t>(decodedFrom),
                                     decoded.begin() + static_cast<std::ptrdiff_t>(decodedTo));
    std::copy(patch.begin(), patch.end(),
              region.begin() + static_cast<std::ptrdiff_t>(at - decodedFrom));

    // Space for the old code, patch bytes coded as literals, their literal heads and a few repeat
    // packets split apart.
    out.reserve(out.size() + coded.size() + patch.size() + patch.size() / kMostLiterals + 4);
    out.insert(out.end(), coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(codedFrom));
    // The region starts and ends on packet boundaries, so the code before and after it stays valid
    // byte for byte.
    encode(region, out);
    out.insert(out.end(), coded.begin() + static_cast<std::ptrdiff_t>(codedTo), coded.end());
}

}  // namespace brindlemoor::formats
