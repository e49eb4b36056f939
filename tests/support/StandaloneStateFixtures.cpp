/*
 * Builds and takes apart the standalone state formats by hand, using zlib only for CRC-32 and
 * deflate: bsnes state files with their run-length code, stored ZIP archives, and Mesen states.
 * Each reader pairs with a writer (stateFilePartsOf with stateFileOf, zipMembersOf with
 * storedZipOf, mesenPartsOf with mesenOf), so a test can split a real file, change one part and
 * rebuild it. The little-endian readers go through vector::at, so data cut short throws
 * std::out_of_range.
 */
#include "tests/support/StandaloneStateFixtures.h"

#include <zlib.h>

#include <stdexcept>

namespace brindlemoor::testing {
namespace {

std::uint32_t le32At(const ByteVector& b, std::size_t at) {
    return std::uint32_t{b.at(at)} | std::uint32_t{b.at(at + 1)} << 8 |
           std::uint32_t{b.at(at + 2)} << 16 | std::uint32_t{b.at(at + 3)} << 24;
}

std::uint16_t le16At(const ByteVector& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

void appendLe(ByteVector& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t crcOf(const ByteVector& data) {
    // crc32(0, nullptr, 0) gives zlib's initial CRC value.
    return static_cast<std::uint32_t>(
        crc32(crc32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
}

ByteVector slice(const ByteVector& b, std::size_t at, std::size_t size) {
    // A size field too large for the file fails here rather than reading past it.
    if (at + size > b.size()) throw std::runtime_error("slice past the end");
    return ByteVector(b.begin() + static_cast<std::ptrdiff_t>(at),
                      b.begin() + static_cast<std::ptrdiff_t>(at + size));
}

}  // namespace

ByteVector rleDecodeIndependently(const ByteVector& coded) {
    std::uint64_t size = 0;
    // An 8-byte little-endian count of decoded bytes comes first.
    for (int i = 0; i < 8; ++i) size |= std::uint64_t{coded.at(i)} << (8 * i);
    ByteVector out;
    std::size_t at = 8;
    while (out.size() < size) {
        const std::uint8_t n = coded.at(at++);
        // Below 128 the control byte copies the next n+1 bytes (0x02 then "abc" gives "abc"); from
        // 128 up it repeats the following byte (n & 127) + 4 times (0x81 then 'x' gives five).
        if (n < 128) {
            for (int i = 0; i <= n; ++i) out.push_back(coded.at(at++));
        } else {
            out.insert(out.end(), (n & 127) + 4, coded.at(at++));
        }
    }
    // A run overshooting the count, or bytes left over, both throw.
    if (out.size() != size || at != coded.size()) throw std::runtime_error("RLE does not fit");
    return out;
}

ByteVector rleLiteralsOf(const ByteVector& data) {
    ByteVector out;
    appendLe(out, data.size(), 8);
    // Literal runs only, at most 128 each: 300 bytes give controls 127, 127 and 43, so 8 + 300 + 3
    // bytes out; empty data gives the size field alone.
    for (std::size_t at = 0; at < data.size(); at += 128) {
        const std::size_t n = std::min<std::size_t>(128, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(n - 1));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    return out;
}

StateFileParts stateFilePartsOf(const ByteVector& bst) {
    const std::uint32_t serializer = le32At(bst, 4);
    const std::uint32_t preview = le32At(bst, 8);
    // The header's sizes at 4 and 8 must cover the rest exactly; size_t{serializer} keeps the sum
    // out of 32-bit arithmetic.
    if (12 + std::size_t{serializer} + preview != bst.size()) {
        throw std::runtime_error("the sizes don't add up");
    }
    return {slice(bst, 0, 12), slice(bst, 12, serializer), slice(bst, 12 + serializer, preview)};
}

ByteVector stateFileOf(const ByteVector& serializer, const ByteVector& codedPreview) {
    const ByteVector coded = rleLiteralsOf(serializer);
    ByteVector out;
    // Written little-endian, these are the first four bytes containerOf takes for a bsnes state
    // file; the preview is copied as given.
    appendLe(out, 0x5A220000, 4);
    appendLe(out, coded.size(), 4);
    appendLe(out, codedPreview.size(), 4);
    out.insert(out.end(), coded.begin(), coded.end());
    out.insert(out.end(), codedPreview.begin(), codedPreview.end());
    return out;
}

ByteVector serializerOf(const ByteVector& bst) {
    return rleDecodeIndependently(stateFilePartsOf(bst).codedSerializer);
}

ByteVector storedZipOf(const std::vector<ZipMember>& members) {
    ByteVector out;
    ByteVector central;
    for (const ZipMember& m : members) {
        const std::size_t offset = out.size();
        const auto header = [&](ByteVector& to, bool isCentral) {
            // One lambda writes both records; the central one adds the made-by version, then
            // comment length, disk, attributes and the local header's offset.
            appendLe(to, isCentral ? 0x02014B50 : 0x04034B50, 4);
            if (isCentral) appendLe(to, 20, 2);  // made by
            appendLe(to, 20, 2);                 // needed
            appendLe(to, 0, 2);                  // flags
            appendLe(to, 0, 2);                  // stored
            appendLe(to, m.time, 2);
            appendLe(to, m.date, 2);
            appendLe(to, crcOf(m.data), 4);
            appendLe(to, m.data.size(), 4);
            // A stored member's packed and unpacked sizes are the same value.
            appendLe(to, m.data.size(), 4);
            appendLe(to, m.name.size(), 2);
            appendLe(to, 0, 2);  // extra
            if (isCentral) {
                appendLe(to, 0, 2);  // comment
                appendLe(to, 0, 2);  // disk
                appendLe(to, 0, 2);  // internal attributes
                appendLe(to, 0, 4);  // external attributes
                appendLe(to, offset, 4);
            }
            to.insert(to.end(), m.name.begin(), m.name.end());
        };
        header(out, false);
        out.insert(out.end(), m.data.begin(), m.data.end());
        header(central, true);
    }
    const std::size_t centralAt = out.size();
    out.insert(out.end(), central.begin(), central.end());
    // The end record: disk 0, the member count twice, the central directory's size and offset, no
    // comment.
    appendLe(out, 0x06054B50, 4);
    appendLe(out, 0, 4);
    appendLe(out, members.size(), 2);
    appendLe(out, members.size(), 2);
    appendLe(out, central.size(), 4);
    appendLe(out, centralAt, 4);
    appendLe(out, 0, 2);
    return out;
}

std::vector<ZipMember> zipMembersOf(const ByteVector& zip) {
    // Expects the end record in the last 22 bytes, as storedZipOf writes it without a comment.
    const std::size_t end = zip.size() - 22;
    if (le32At(zip, end) != 0x06054B50) throw std::runtime_error("no end record");
    const std::size_t count = le16At(zip, end + 10);
    std::size_t at = le32At(zip, end + 16);
    std::vector<ZipMember> members;
    for (std::size_t i = 0; i < count; ++i) {
        if (le32At(zip, at) != 0x02014B50) throw std::runtime_error("no central record");
        const std::size_t nameSize = le16At(zip, at + 28);
        const std::size_t local = le32At(zip, at + 42);
        if (le32At(zip, local) != 0x04034B50) throw std::runtime_error("no local header");
        // Uses the local header's own name and extra lengths, which may differ from the central
        // record's.
        const std::size_t dataAt = local + 30 + le16At(zip, local + 26) + le16At(zip, local + 28);
        ZipMember m;
        m.name = std::string(zip.begin() + static_cast<std::ptrdiff_t>(at + 46),
                             zip.begin() + static_cast<std::ptrdiff_t>(at + 46 + nameSize));
        m.time = le16At(zip, at + 12);
        m.date = le16At(zip, at + 14);
        m.data = slice(zip, dataAt, le32At(zip, at + 24));
        // The CRC must match both the central record's and the local header's.
        if (crcOf(m.data) != le32At(zip, at + 16) || crcOf(m.data) != le32At(zip, local + 14)) {
            throw std::runtime_error("CRC-32 of " + m.name);
        }
        members.push_back(std::move(m));
        // Skips the 46 fixed bytes, name, extra field and comment.
        at += 46 + nameSize + le16At(zip, at + 30) + le16At(zip, at + 32);
    }
    return members;
}

MesenParts mesenPartsOf(const ByteVector& mss) {
    std::size_t at = 15 + 16;
    // After a fixed 31-byte start, two length-prefixed blocks are skipped; all before the flag
    // byte is kept as the header.
    at += 4 + le32At(mss, at);  // the preview
    at += 4 + le32At(mss, at);  // the ROM's name
    MesenParts parts{slice(mss, 0, at), mss.at(at), {}};
    if (parts.flag == 0) {
        parts.entries = slice(mss, at + 1, mss.size() - at - 1);
        return parts;
    }
    // An unpacked size, then a packed size whose data must end the file; uncompress must fill the
    // buffer exactly.
    uLongf size = le32At(mss, at + 1);
    const std::uint32_t packed = le32At(mss, at + 5);
    if (at + 9 + std::size_t{packed} != mss.size()) throw std::runtime_error("packed size");
    parts.entries.resize(size);
    if (uncompress(parts.entries.data(), &size, mss.data() + at + 9, packed) != Z_OK ||
        size != parts.entries.size()) {
        throw std::runtime_error("uncompress");
    }
    return parts;
}

ByteVector mesenOf(const MesenParts& parts) {
    ByteVector out = parts.header;
    out.push_back(parts.flag);
    if (parts.flag == 0) {
        out.insert(out.end(), parts.entries.begin(), parts.entries.end());
        return out;
    }
    // compress2 at level 1 shrinks packed to the bytes used, so rebuilt data can differ from the
    // emulator's yet unpack to the same entries.
    uLongf packed = compressBound(static_cast<uLong>(parts.entries.size()));
    ByteVector data(packed);
    if (compress2(data.data(), &packed, parts.entries.data(),
                  static_cast<uLong>(parts.entries.size()), 1) != Z_OK) {
        throw std::runtime_error("compress2");
    }
    appendLe(out, parts.entries.size(), 4);
    appendLe(out, packed, 4);
    out.insert(out.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(packed));
    return out;
}

ByteVector mesenEntry(const std::string& key, const ByteVector& value) {
    // Key "a" with value {7} gives 61 00 01 00 00 00 07.
    ByteVector out(key.begin(), key.end());
    out.push_back(0);
    appendLe(out, value.size(), 4);
    out.insert(out.end(), value.begin(), value.end());
    return out;
}

}  // namespace brindlemoor::testing
