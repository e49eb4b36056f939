// Proving that a deflate stream (RFC 1951, raw or in a zlib wrapper, RFC
// 1950) unpacks to given data, without unpacking it.
//
// zlib's inflate writes every byte it unpacks, and copies a long run of one
// byte (most of a save state) one byte at a time, each read waiting on the
// write before it: checking a save that way costs almost as much as packing
// it. Here the stream's codes are read as zlib would read them, but nothing
// is written: a literal is compared with the data at its place, and a copy
// of `length` bytes from `distance` back is proven by comparing the data at
// its place with the data `distance` earlier (by induction, what the stream
// would have written there is the data). Anything zlib's inflate would refuse
// is refused but a wrong Adler-32 (see inflatesTo), and a few things it would
// take are refused too (a stream with a preset dictionary), which zlib's
// deflate never writes.
#include <algorithm>
#include <array>
#include <cstring>

#include "party/formats/Deflate.h"

namespace brindlemoor::formats {
namespace {

constexpr int kMaxBits = 15;
constexpr int kFastBits = 10;  // codes this long or shorter decode in one look-up

// The data a stream must unpack to, [begin, end) of a PatchedData, as at
// most three runs; positions count from begin.
class Expected {
  public:
    Expected(const PatchedData& data, std::size_t begin, std::size_t end) : size_(end - begin) {
        data.forEachRun(begin, end, [&](Bytes run) { runs_[count_++] = run; });
    }

    std::size_t size() const { return size_; }

    // The run that holds position `at` (< size()), from there on.
    Bytes from(std::size_t at) const {
        std::size_t start = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            if (at < start + runs_[i].size()) return runs_[i].subspan(at - start);
            start += runs_[i].size();
        }
        return {};
    }

    // Whether [at, at + length) equals `bytes` (both within size()).
    bool equals(std::size_t at, const std::uint8_t* bytes, std::size_t length) const {
        while (length > 0) {
            const Bytes here = from(at);
            const std::size_t n = std::min(length, here.size());
            if (std::memcmp(here.data(), bytes, n) != 0) return false;
            at += n;
            bytes += n;
            length -= n;
        }
        return true;
    }

    // Whether [at, at + length) equals [earlier, earlier + length).
    bool equalsEarlier(std::size_t at, std::size_t earlier, std::size_t length) const {
        while (length > 0) {
            const Bytes here = from(at);
            const Bytes there = from(earlier);
            const std::size_t n = std::min({length, here.size(), there.size()});
            if (std::memcmp(here.data(), there.data(), n) != 0) return false;
            at += n;
            earlier += n;
            length -= n;
        }
        return true;
    }

  private:
    std::array<Bytes, 3> runs_{};
    std::size_t count_ = 0;
    std::size_t size_;
};

// The stream's bits, least significant first. Reading past its end sets
// failed() and gives zero bits.
class BitReader {
  public:
    explicit BitReader(Bytes stream) : in_(stream) {}

    // At least `count` (<= 32) bits in the buffer, or as many as are left.
    void fill(int count) {
        while (bits_ < count && at_ < in_.size()) {
            buffer_ |= std::uint64_t{in_[at_++]} << bits_;
            bits_ += 8;
        }
    }
    std::uint32_t peek() const { return static_cast<std::uint32_t>(buffer_); }
    int available() const { return bits_; }
    void drop(int count) {
        buffer_ >>= count;
        bits_ -= count;
    }
    std::uint32_t take(int count) {
        if (count == 0) return 0;
        fill(count);
        if (bits_ < count) {
            failed_ = true;
            return 0;
        }
        const auto value = static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << count) - 1));
        drop(count);
        return value;
    }
    // To the next whole byte: the rest of this one is padding.
    void align() { drop(bits_ % 8); }
    // The bytes after the bits read so far (after align()).
    std::size_t byteOffset() const { return at_ - static_cast<std::size_t>(bits_ / 8); }
    void skipBytes(std::size_t count) {
        at_ = byteOffset() + count;
        buffer_ = 0;
        bits_ = 0;
    }
    Bytes stream() const { return in_; }
    bool failed() const { return failed_; }

  private:
    Bytes in_;
    std::size_t at_ = 0;
    std::uint64_t buffer_ = 0;
    int bits_ = 0;
    bool failed_ = false;
};

// A canonical Huffman code: short codes by one look-up of their bits, longer
// ones bit by bit from the counts of each length.
class Huffman {
  public:
    static constexpr int kNone = -1;

    // False for a code zlib's inflate refuses: over-subscribed, or incomplete
    // other than a single one-bit code where mayBeSingle, or empty where not
    // mayBeEmpty.
    bool build(const std::uint8_t* lengths, int symbols, bool mayBeEmpty, bool mayBeSingle = true) {
        counts_.fill(0);
        for (int s = 0; s < symbols; ++s) ++counts_[lengths[s]];
        counts_[0] = 0;
        int used = 0;
        int left = 1;
        for (int length = 1; length <= kMaxBits; ++length) {
            left = left * 2 - counts_[length];
            if (left < 0) return false;  // over-subscribed
            used += counts_[length];
        }
        if (used == 0) {
            fast_.fill(0);
            return mayBeEmpty;
        }
        if (left > 0 && !(mayBeSingle && used == 1 && counts_[1] == 1)) return false;
        std::array<int, kMaxBits + 2> offsets{};
        for (int length = 1; length <= kMaxBits; ++length)
            offsets[length + 1] = offsets[length] + counts_[length];
        for (int s = 0; s < symbols; ++s)
            if (lengths[s] != 0) sorted_[offsets[lengths[s]]++] = static_cast<std::uint16_t>(s);

        // The look-up table, indexed by the next kFastBits bits of the stream:
        // each code's bits are sent first bit first, the reverse of its value.
        fast_.fill(0);
        int code = 0;
        int index = 0;
        for (int length = 1; length <= kFastBits; ++length) {
            for (int n = 0; n < counts_[length]; ++n, ++index, ++code) {
                int reversed = 0;
                for (int bit = 0; bit < length; ++bit)
                    reversed |= ((code >> bit) & 1) << (length - 1 - bit);
                const auto entry = static_cast<std::uint32_t>(sorted_[index] << 4 | length);
                for (int fill = reversed; fill < (1 << kFastBits); fill += 1 << length)
                    fast_[fill] = entry;
            }
            code <<= 1;
        }
        return true;
    }

    // The next symbol, or kNone for bits that are no code here.
    int decode(BitReader& in) const {
        in.fill(kMaxBits);
        const std::uint32_t bits = in.peek();
        const std::uint32_t entry = fast_[bits & ((1u << kFastBits) - 1)];
        const int length = static_cast<int>(entry & 15);
        if (length != 0) {
            if (length > in.available()) return kNone;
            in.drop(length);
            return static_cast<int>(entry >> 4);
        }
        // Canonical decoding, one bit at a time (as RFC 1951 builds the codes).
        int code = 0;
        int first = 0;
        int index = 0;
        for (int length = 1; length <= kMaxBits && length <= in.available(); ++length) {
            code |= static_cast<int>((bits >> (length - 1)) & 1);
            const int count = counts_[length];
            if (code - first < count) {
                in.drop(length);
                return sorted_[index + code - first];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return kNone;
    }

  private:
    std::array<int, kMaxBits + 1> counts_{};
    std::array<std::uint16_t, 288> sorted_{};
    std::array<std::uint32_t, 1 << kFastBits> fast_{};
};

constexpr std::array<std::uint16_t, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                    15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                    67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra{0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                      4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                      9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

class StreamCheck {
  public:
    StreamCheck(BitReader& in, const Expected& expected, std::size_t window)
        : in_(in), expected_(expected), window_(window) {}

    // Every block up to the last: true when they unpack to exactly the data.
    bool run() {
        bool last = false;
        while (!last) {
            last = in_.take(1) == 1;
            const std::uint32_t type = in_.take(2);
            if (in_.failed()) return false;
            bool ok = false;
            if (type == 0) {
                ok = stored();
            } else if (type == 1) {
                ok = fixedCodes() && codes();
            } else if (type == 2) {
                ok = dynamicCodes() && codes();
            }
            if (!ok || in_.failed()) return false;
        }
        return at_ == expected_.size();
    }

  private:
    bool stored() {
        in_.align();
        const std::uint32_t length = in_.take(16);
        const std::uint32_t complement = in_.take(16);
        if (in_.failed() || length != (~complement & 0xFFFF)) return false;
        const std::size_t start = in_.byteOffset();
        if (!fits(in_.stream().size(), start, length) || !fits(expected_.size(), at_, length))
            return false;
        if (!expected_.equals(at_, in_.stream().data() + start, length)) return false;
        at_ += length;
        in_.skipBytes(length);
        return true;
    }

    bool fixedCodes() {
        std::array<std::uint8_t, 288 + 32> lengths{};
        std::fill(lengths.begin(), lengths.begin() + 144, 8);
        std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
        std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
        std::fill(lengths.begin() + 280, lengths.begin() + 288, 8);
        std::fill(lengths.begin() + 288, lengths.end(), 5);
        return literals_.build(lengths.data(), 288, false) &&
               distances_.build(lengths.data() + 288, 32, false);
    }

    bool dynamicCodes() {
        const int literalCount = static_cast<int>(in_.take(5)) + 257;
        const int distanceCount = static_cast<int>(in_.take(5)) + 1;
        const int lengthCount = static_cast<int>(in_.take(4)) + 4;
        if (in_.failed() || literalCount > 286 || distanceCount > 30) return false;
        static constexpr std::array<std::uint8_t, 19> kOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                             11, 4,  12, 3, 13, 2, 14, 1, 15};
        std::array<std::uint8_t, 19> lengthLengths{};
        for (int i = 0; i < lengthCount; ++i)
            lengthLengths[kOrder[i]] = static_cast<std::uint8_t>(in_.take(3));
        Huffman lengthCode;
        if (in_.failed() || !lengthCode.build(lengthLengths.data(), 19, false, false)) return false;

        std::array<std::uint8_t, 286 + 30> lengths{};
        const int total = literalCount + distanceCount;
        for (int i = 0; i < total;) {
            const int symbol = lengthCode.decode(in_);
            if (symbol == Huffman::kNone) return false;
            if (symbol < 16) {
                lengths[i++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t value = 0;
            int repeat = 0;
            if (symbol == 16) {
                if (i == 0) return false;
                value = lengths[i - 1];
                repeat = 3 + static_cast<int>(in_.take(2));
            } else if (symbol == 17) {
                repeat = 3 + static_cast<int>(in_.take(3));
            } else {
                repeat = 11 + static_cast<int>(in_.take(7));
            }
            if (in_.failed() || i + repeat > total) return false;
            while (repeat-- > 0) lengths[i++] = value;
        }
        if (lengths[256] == 0) return false;  // no end of block
        return literals_.build(lengths.data(), literalCount, false) &&
               distances_.build(lengths.data() + literalCount, distanceCount, true);
    }

    // The block's literals and copies, up to its end.
    bool codes() {
        while (true) {
            const int symbol = literals_.decode(in_);
            if (symbol == Huffman::kNone) return false;
            if (symbol < 256) {
                const auto byte = static_cast<std::uint8_t>(symbol);
                if (at_ >= expected_.size() || !expected_.equals(at_, &byte, 1)) return false;
                ++at_;
                continue;
            }
            if (symbol == 256) return true;
            const int lengthCode = symbol - 257;
            if (lengthCode >= 29) return false;
            const std::size_t length = kLengthBase[lengthCode] + in_.take(kLengthExtra[lengthCode]);
            const int distanceCode = distances_.decode(in_);
            if (distanceCode == Huffman::kNone || distanceCode >= 30) return false;
            const std::size_t distance =
                kDistanceBase[distanceCode] + in_.take(kDistanceExtra[distanceCode]);
            if (in_.failed() || distance > at_ || distance > window_ ||
                !fits(expected_.size(), at_, length) ||
                !expected_.equalsEarlier(at_, at_ - distance, length))
                return false;
            at_ += length;
        }
    }

    BitReader& in_;
    const Expected& expected_;
    std::size_t window_;
    std::size_t at_ = 0;  // how much of the data the blocks so far gave
    Huffman literals_;
    Huffman distances_;
};

}  // namespace

bool inflatesTo(Bytes stream, int windowBits, const PatchedData& data, std::size_t begin,
                std::size_t end) {
    const Expected expected(data, begin, end);
    const bool wrapped = windowBits > 0;
    std::size_t window = std::size_t{1} << (wrapped ? windowBits : -windowBits);
    Bytes body = stream;
    if (wrapped) {
        // CMF and FLG: deflate, a window no larger than asked, no preset
        // dictionary, and the check bits.
        if (stream.size() < 2 + 4) return false;
        const unsigned cmf = stream[0];
        const unsigned flg = stream[1];
        if ((cmf & 15) != 8 || (cmf >> 4) + 8 > static_cast<unsigned>(windowBits) ||
            (flg & 0x20) != 0 || (cmf << 8 | flg) % 31 != 0)
            return false;
        window = std::size_t{1} << ((cmf >> 4) + 8);
        body = stream.subspan(2);
    }
    BitReader in(body);
    StreamCheck check(in, expected, window);
    if (!check.run()) return false;
    in.align();
    const std::size_t used = in.byteOffset();
    // Nothing may follow but, in a zlib stream, the Adler-32. It is not
    // computed again: zlib computed it over the very bytes the stream was
    // just shown to hold, and computing it again over the same bytes would
    // add a twentieth to a save and prove nothing more (as for gzip's CRC-32).
    return used + (wrapped ? 4 : 0) == body.size();
}

}  // namespace brindlemoor::formats
