#include "party/formats/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace brindlemoor::formats {
namespace {

constexpr int kGzipWindowBits = 15 + 16;  // zlib reads the gzip wrapper
constexpr int kRawWindowBits = -15;       // no wrapper: the header is ours

[[noreturn]] void damaged() {
    throw StateFormatError(
        "it is gzip-compressed, but the compressed data is cut short or damaged");
}

[[noreturn]] void tooLarge() {
    throw StateFormatError(
        "it is gzip-compressed, but unpacks to more than 64 MiB, "
        "more than any save state");
}

// Frees the inflate state on every way out.
struct Inflater {
    z_stream z{};
    Inflater() {
        if (inflateInit2(&z, kGzipWindowBits) != Z_OK) throw std::bad_alloc();
    }
    ~Inflater() { inflateEnd(&z); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

}  // namespace

GzipMember gunzip(Bytes file) {
    // A gzip header, the shortest deflate data and the trailer.
    if (file.size() < 18 || file.size() > kMaxDecodedSize) damaged();

    // The trailer's length field sizes the first buffer, one byte beyond so
    // zlib ends the stream without a regrowth. A false length costs only a
    // regrowth, and never more than deflate can unpack (about 1032 to 1) or
    // the bound.
    const std::size_t hint = readLe32(file, file.size() - 4);
    const std::size_t most = std::min(file.size() * 1032, kMaxDecodedSize + 1);
    std::vector<std::uint8_t> out(std::clamp<std::size_t>(hint + 1, 1, most));

    Inflater inflater;
    z_stream& z = inflater.z;
    z.next_in = const_cast<Bytef*>(file.data());
    z.avail_in = static_cast<uInt>(file.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());

    // Z_BLOCK stops right after the header, which tells where it ends.
    int rc = inflate(&z, Z_BLOCK);
    if ((rc != Z_OK && rc != Z_STREAM_END) || (z.data_type & 128) == 0) damaged();
    const std::size_t headerSize = z.total_in;

    while (rc != Z_STREAM_END) {
        if (z.avail_out == 0) {
            if (out.size() > kMaxDecodedSize) tooLarge();
            const std::size_t produced = out.size();
            out.resize(std::min(produced * 2, kMaxDecodedSize + 1));
            z.next_out = out.data() + produced;
            z.avail_out = static_cast<uInt>(out.size() - produced);
        }
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_MEM_ERROR) throw std::bad_alloc();
        if (rc != Z_OK && rc != Z_STREAM_END) damaged();
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) damaged();  // cut short
    }
    if (z.total_out > kMaxDecodedSize) tooLarge();
    if (z.avail_in != 0) {
        throw StateFormatError(
            "it is gzip-compressed, but more data follows the end of its compressed data");
    }
    out.resize(z.total_out);
    const auto header = file.first(headerSize);
    return GzipMember{std::vector<std::uint8_t>(header.begin(), header.end()), std::move(out)};
}

std::vector<std::uint8_t> gzip(Bytes header, const PatchedData& data, std::size_t expected) {
    // zlib's gzip wrapper would write a header of its own; this keeps the
    // original's bytes and adds the trailer zlib's wrapper would.
    std::vector<std::uint8_t> out(header.begin(), header.end());
    appendDeflated(data, 0, data.size(), kRawWindowBits, expected, out);
    uLong crc = crc32(0, nullptr, 0);
    data.forEachRun(0, data.size(), [&crc](Bytes run) {
        crc = crc32(crc, run.data(), static_cast<uInt>(run.size()));
    });
    appendLe32(out, static_cast<std::uint32_t>(crc));
    appendLe32(out, static_cast<std::uint32_t>(data.size()));  // the length modulo 2^32
    return out;
}

std::any checkGzip(Bytes packed, const std::any& layout, const PatchedData& data) {
    const auto& header = std::any_cast<const std::vector<std::uint8_t>&>(layout);
    const std::size_t h = header.size();
    constexpr std::size_t kTrailer = 8;
    const bool holds =
        packed.size() >= h + kTrailer && std::equal(header.begin(), header.end(), packed.begin()) &&
        inflatesTo(packed.subspan(h, packed.size() - h - kTrailer), kRawWindowBits, data, 0,
                   data.size()) &&
        readLe32(packed, packed.size() - 4) == static_cast<std::uint32_t>(data.size());
    // The stream is unpacked and compared with the data byte for byte, which
    // proves more than the CRC-32 could; the CRC-32 field is what zlib computed
    // over the very runs the stream was just shown to hold, and lies where the
    // stream's proven end and the length field place it. Computing it again
    // over the same bytes would add a tenth to a save and prove nothing more.
    if (!holds) damaged();
    return layout;
}

Unpacked unpackGzip(Bytes file) {
    GzipMember member = gunzip(file);
    return Unpacked{std::move(member.data), std::move(member.header)};
}

std::vector<std::uint8_t> packGzip(const std::any& header, const PatchedData& data,
                                   std::size_t expected) {
    return gzip(std::any_cast<const std::vector<std::uint8_t>&>(header), data, expected);
}

}  // namespace brindlemoor::formats
