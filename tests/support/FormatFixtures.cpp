/*
 * Reads saved-state fixtures and unpacks their containers with zlib called directly: gzip whole,
 * and rzip as a 20-byte header followed by size-prefixed zlib chunks. It also builds test inputs:
 * gzip streams, rzip files whose layout matches what unrzipIndependently reads back, RASTATE chunk
 * lists padded to 8 bytes, and fixed marker blocks. Every parser and builder throws
 * std::runtime_error on malformed data or a zlib failure.
 */
#include "tests/support/FormatFixtures.h"

#include "tests/support/StandaloneStateFixtures.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/RealStates.h"

namespace brindlemoor::testing {
namespace {

// Little-endian read. at() throws out_of_range when fewer than four bytes remain.
std::uint32_t readLe32(const ByteVector& b, std::size_t at) {
    return std::uint32_t{b.at(at)} | std::uint32_t{b.at(at + 1)} << 8 |
           std::uint32_t{b.at(at + 2)} << 16 | std::uint32_t{b.at(at + 3)} << 24;
}

// Inflates `in` whole with the given window bits; throws when zlib refuses.
ByteVector inflateAll(const std::uint8_t* in, std::size_t size, int windowBits) {
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) throw std::runtime_error("inflateInit2");
    ByteVector out;
    std::uint8_t buffer[65536];
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(size);
    int rc = Z_OK;
    // The output buffer is drained and refilled until the stream end. Any zlib error other than
    // Z_OK ends the stream and throws, after inflateEnd has released the state.
    while (rc != Z_STREAM_END) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            throw std::runtime_error("inflate failed");
        }
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    }
    // Input still unread after the stream end means trailing bytes, and these are rejected instead
    // of ignored.
    const bool whole = z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) throw std::runtime_error("data after the stream");
    return out;
}

}  // namespace

ByteVector readStateFixture(const std::string& name) {
    std::ifstream in(realStatePath(name), std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + name);
    return ByteVector(std::istreambuf_iterator<char>(in), {});
}

// Bytes 0–1 hold a 16-bit value, low byte first, and bytes 2–17 hold the 16-character head text.
// The last 16 bytes hold the tail text. Version 1 selects one set of values and every other
// version selects the second.
BlockBytes cartridgeMarker(int version) {
    BlockBytes m{};
    const bool first = version == 1;
    const std::uint16_t colour = first ? 0x001F : 0x7C00;
    m[0] = colour & 0xFF;
    m[1] = colour >> 8;
    const std::string head = first ? "<MARKER 99D3 v1>" : "<EDITED 99D3 v2>";
    const std::string tail = first ? "<END MARKER v1.>" : "<END EDITED v2.>";
    // Fills the gap between the head and the tail with a pattern computed from each index, so the
    // two versions differ throughout.
    for (std::size_t i = 18; i < kBlockSize - 16; ++i) {
        m[i] = first ? (((i * 29 + 0x11) & 0xFF) ^ 0xA5) : (((i * 53 + 0x77) & 0xFF) ^ 0x3C);
    }
    std::copy(head.begin(), head.end(), m.begin() + 2);
    std::copy(tail.begin(), tail.end(), m.end() - 16);
    return m;
}

ByteVector gunzipIndependently(const ByteVector& file) {
    // Window bits 15+16 make zlib expect a gzip wrapper instead of a zlib one.
    return inflateAll(file.data(), file.size(), 15 + 16);
}

ByteVector unrzipIndependently(const ByteVector& file) {
    // The chunk size is at offset 8, and the total is a 64-bit value split into low and high words
    // at offsets 12 and 16. The chunks start at offset 20.
    const std::uint32_t chunkSize = readLe32(file, 8);
    const std::uint64_t total = readLe32(file, 12) | std::uint64_t{readLe32(file, 16)} << 32;
    ByteVector out;
    std::size_t at = 20;
    while (at < file.size()) {
        const std::uint32_t packed = readLe32(file, at);
        // Each chunk is a 4-byte packed length followed by that many zlib bytes.
        if (at + 4 + packed > file.size()) throw std::runtime_error("chunk past the end");
        const ByteVector chunk = inflateAll(file.data() + at + 4, packed, 15);
        if (chunk.size() > chunkSize) throw std::runtime_error("chunk larger than chunk size");
        out.insert(out.end(), chunk.begin(), chunk.end());
        at += 4 + packed;
    }
    if (out.size() != total) throw std::runtime_error("total size field is wrong");
    return out;
}

ByteVector innermost(const ByteVector& file) {
    // Returns the payload inside a recognised container. Archives and plain data come back
    // unchanged.
    switch (containerOf(file)) {
        case Container::Gzip:
            return gunzipIndependently(file);
        case Container::Rzip:
            return unrzipIndependently(file);
        case Container::BsnesStateFile:
            return serializerOf(file);
        case Container::Mesen:
            return mesenPartsOf(file).entries;
        case Container::BsnesArchive:  // its states are chosen by name
        case Container::Plain:
            break;
    }
    return file;
}

ByteVector gzipIndependently(const ByteVector& data) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // deflateBound plus slack lets one Z_FINISH call finish the stream. A result other than
    // Z_STREAM_END throws.
    ByteVector out(deflateBound(&z, static_cast<uLong>(data.size())) + 32);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    // total_out is read before deflateEnd releases the stream.
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

ByteVector le32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Overwrites four bytes in place, so bytes must already hold at least at + 4 bytes.
void putLe32(ByteVector& bytes, std::size_t at, std::uint32_t value) {
    const ByteVector le = le32(value);
    std::copy(le.begin(), le.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

ByteVector bytesOf(const std::string& text) {
    return ByteVector(text.begin(), text.end());
}

}  // namespace brindlemoor::testing

namespace brindlemoor::testing {

ByteVector firstChunkOf(const ByteVector& rastate) {
    // The layout rastateOf writes: an 8-byte magic, the first chunk's id, its length at offset 12,
    // then its data from offset 16.
    const std::uint32_t size = readLe32(rastate, 12);
    return ByteVector(rastate.begin() + 16, rastate.begin() + 16 + size);
}

ByteVector rastateOf(const std::vector<RastateChunk>& chunks) {
    ByteVector out = bytesOf(std::string("RASTATE\x01", 8));
    for (const RastateChunk& chunk : chunks) {
        out.insert(out.end(), chunk.id.begin(), chunk.id.end());
        const ByteVector size = le32(static_cast<std::uint32_t>(chunk.data.size()));
        out.insert(out.end(), size.begin(), size.end());
        out.insert(out.end(), chunk.data.begin(), chunk.data.end());
        // Pads each chunk to a multiple of 8; a length of 21 becomes 24.
        out.resize((out.size() + 7) / 8 * 8, 0);
    }
    const ByteVector end = bytesOf(std::string("END \0\0\0\0", 8));
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

ByteVector rzipOf(const ByteVector& data, std::uint32_t chunkSize) {
    ByteVector out = bytesOf(std::string("#RZIPv\x01#", 8));
    const ByteVector size = le32(chunkSize);
    out.insert(out.end(), size.begin(), size.end());
    const ByteVector totalLow = le32(static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), totalLow.begin(), totalLow.end());
    // High word of the 64-bit total is always written as zero here.
    out.insert(out.end(), 4, 0);
    // Data of 10000 bytes with chunkSize 4096 gives chunks of 4096, 4096 and 1808 bytes, each
    // compressed at level 6 and prefixed by its packed length.
    for (std::size_t at = 0; at < data.size(); at += chunkSize) {
        const std::size_t n = std::min<std::size_t>(chunkSize, data.size() - at);
        ByteVector packed(compressBound(static_cast<uLong>(n)));
        uLongf packedSize = static_cast<uLongf>(packed.size());
        if (compress2(packed.data(), &packedSize, data.data() + at, static_cast<uLong>(n), 6) !=
            Z_OK) {
            throw std::runtime_error("compress2");
        }
        const ByteVector sizeField = le32(static_cast<std::uint32_t>(packedSize));
        out.insert(out.end(), sizeField.begin(), sizeField.end());
        out.insert(out.end(), packed.begin(), packed.begin() + packedSize);
    }
    return out;
}

}  // namespace brindlemoor::testing
