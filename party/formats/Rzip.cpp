/*
 * Reads, rewrites and verifies RZIP files one chunk at a time. unrzip inflates every chunk into
 * one buffer and keeps the packed chunks with their end offsets. rzip copies those bytes for each
 * chunk the patch doesn't touch and deflates the others anew. checkRzip proves that rzip's output
 * holds the patched data, inflating only the chunks packed anew. A layout can be copied from only
 * when it has one end offset per chunk.
 */
#include "party/formats/Rzip.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace brindlemoor::formats {
namespace {

constexpr int kZlibWindowBits = 15;  // a zlib stream, as RetroArch writes

[[noreturn]] void damaged() {
    throw StateFormatError(
        "it is RZIP-compressed, but the compressed data is cut short or damaged");
}

// Unpacks one zlib stream that must fill exactly `out` and use all of `in`.
void inflateChunk(Bytes in, std::uint8_t* out, std::size_t outSize) {
    // The output buffer is exactly one chunk's size, so a single Z_FINISH call must end the
    // stream, use up all input and fill all output, or the chunk counts as damaged.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw std::bad_alloc();
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out;
    z.avail_out = static_cast<uInt>(outSize);
    const int rc = inflate(&z, Z_FINISH);
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0 && z.avail_out == 0;
    // The stream is freed before either throw, so no path leaks zlib's state.
    inflateEnd(&z);
    if (rc == Z_MEM_ERROR) throw std::bad_alloc();
    if (!whole) damaged();
}

}  // namespace

Unpacked unpackRzip(Bytes file) {
    RzipFile layout = unrzip(file);
    std::vector<std::uint8_t> data = std::move(layout.data);
    // Clearing the moved-from vector leaves a layout with no data, as packRzip and checkRzip
    // expect.
    layout.data = {};
    return Unpacked{std::move(data), std::move(layout)};
}

std::vector<std::uint8_t> packRzip(const std::any& layout, const PatchedData& data,
                                   std::size_t expected) {
    return rzip(std::any_cast<const RzipFile&>(layout), data, expected);
}

std::any checkPackedRzip(Bytes packed, const std::any& layout, const PatchedData& data) {
    return checkRzip(packed, std::any_cast<const RzipFile&>(layout), data);
}

RzipFile checkRzip(Bytes packed, const RzipFile& layout, const PatchedData& data) {
    // The header must match the layout's byte for byte, so the chunk size and total are the ones
    // read before. A zero chunk size is rejected before the division below.
    if (packed.size() < kRzipHeaderSize || layout.chunkSize == 0 ||
        !std::equal(layout.header.begin(), layout.header.end(), packed.begin()))
        damaged();
    RzipFile checked;
    checked.header = layout.header;
    checked.chunkSize = layout.chunkSize;
    // Ceiling division, e.g. 100000 bytes in 65536-byte chunks gives 2 chunks.
    const std::size_t chunks = (data.size() + layout.chunkSize - 1) / layout.chunkSize;
    const bool copied = layout.packedEnds.size() == chunks;
    const std::size_t patchEnd = data.at + data.patch.size();
    const Bytes chunksBytes = packed.subspan(kRzipHeaderSize);
    std::size_t at = 0;
    std::size_t index = 0;
    for (std::size_t done = 0; done < data.size(); ++index) {
        const std::size_t size = std::min<std::size_t>(layout.chunkSize, data.size() - done);
        if (!fits(chunksBytes.size(), at, 4)) damaged();
        const std::size_t begin = at;
        const std::uint32_t field = readLe32(chunksBytes, at);
        at += 4;
        if (!fits(chunksBytes.size(), at, field)) damaged();
        const Bytes stream = chunksBytes.subspan(at, field);
        at += field;
        // The chunk [done, done+size) overlaps the patch [at, patchEnd): a 384-byte patch at 65500
        // touches both chunks of 65536 bytes.
        const bool holdsPatch = done < patchEnd && data.at < done + size;
        if (copied && !holdsPatch) {
            const std::size_t from = index == 0 ? 0 : layout.packedEnds[index - 1];
            const Bytes before =
                Bytes(layout.packedChunks).subspan(from, layout.packedEnds[index] - from);
            // Compared from begin, so the size field must match too.
            const Bytes now = chunksBytes.subspan(begin, at - begin);
            if (!std::equal(before.begin(), before.end(), now.begin(), now.end())) damaged();
        } else if (!inflatesTo(stream, kZlibWindowBits, data, done, done + size)) {
            damaged();
        }
        // Ends are relative to the first chunk, as unrzip records them, so a later save can copy
        // from this layout.
        checked.packedEnds.push_back(at);
        done += size;
    }
    // Bytes after the last chunk mean a damaged file.
    if (at != chunksBytes.size()) damaged();
    checked.packedChunks.assign(chunksBytes.begin(), chunksBytes.end());
    return checked;
}

RzipFile unrzip(Bytes file) {
    // Checked before the length test, so a short file of another version is reported by its
    // version.
    if (file.size() > 6 && file[6] != 1) {
        throw StateFormatError("it is a RetroArch state compressed with RZIP version " +
                               std::to_string(file[6]) + ", which this editor does not read");
    }
    if (file.size() < kRzipHeaderSize || file[7] != '#') damaged();
    RzipFile rzip;
    rzip.header.assign(file.begin(), file.begin() + kRzipHeaderSize);
    rzip.chunkSize = readLe32(file, 8);
    const std::uint64_t total = readLe64(file, 12);
    if (rzip.chunkSize == 0) damaged();
    // Checked before resize, so a huge declared total never allocates.
    if (total > kMaxDecodedSize) {
        throw StateFormatError(
            "it is RZIP-compressed, but unpacks to more than 64 MiB, more than any save state");
    }

    // Deflate packs at most about 1032 to 1: a larger total is a lie, and
    // would only cost memory.
    if (total > file.size() * 1032) damaged();

    // Every chunk but the last holds a whole chunk's worth, so the total
    // fixes each chunk's unpacked size.
    rzip.data.resize(total);
    std::size_t at = kRzipHeaderSize;
    for (std::size_t done = 0; done < total;) {
        if (!fits(file.size(), at, 4)) damaged();
        const std::uint32_t packed = readLe32(file, at);
        at += 4;
        if (!fits(file.size(), at, packed)) damaged();
        // Only the last chunk is short: 100000 bytes in 65536-byte chunks unpack as 65536 then
        // 34464.
        const std::size_t size = std::min<std::size_t>(rzip.chunkSize, total - done);
        inflateChunk(file.subspan(at, packed), rzip.data.data() + done, size);
        at += packed;
        rzip.packedEnds.push_back(at - kRzipHeaderSize);
        done += size;
    }
    if (at != file.size()) damaged();
    rzip.packedChunks.assign(file.begin() + kRzipHeaderSize, file.end());
    return rzip;
}

std::vector<std::uint8_t> rzip(const RzipFile& layout, const PatchedData& data,
                               std::size_t expected) {
    std::vector<std::uint8_t> out(layout.header);
    // A layout from unrzip or checkRzip always has a nonzero chunk size, so this divides safely.
    const std::size_t chunks = (data.size() + layout.chunkSize - 1) / layout.chunkSize;
    out.reserve(expected + expected / 8 + 64);
    // Each chunk's share of the expected packed size, passed to appendDeflated; zero when there is
    // no data.
    const std::size_t perChunk = chunks == 0 ? 0 : expected / chunks;
    // Only a layout from unrzip of this very data has its packed chunks.
    const bool canCopy = layout.packedEnds.size() == chunks;
    const std::size_t patchEnd = data.at + data.patch.size();
    std::size_t index = 0;
    for (std::size_t done = 0; done < data.size(); ++index) {
        const std::size_t size = std::min<std::size_t>(layout.chunkSize, data.size() - done);
        const bool holdsPatch = done < patchEnd && data.at < done + size;
        if (canCopy && !holdsPatch) {
            const std::size_t from = index == 0 ? 0 : layout.packedEnds[index - 1];
            const auto begin = layout.packedChunks.begin();
            out.insert(out.end(), begin + static_cast<std::ptrdiff_t>(from),
                       begin + static_cast<std::ptrdiff_t>(layout.packedEnds[index]));
        } else {
            // A zero placeholder goes in first, then the chunk is deflated and its length is
            // written over it in little-endian order.
            const std::size_t sizeField = out.size();
            appendLe32(out, 0);
            appendDeflated(data, done, done + size, kZlibWindowBits, perChunk, out);
            const auto packed = static_cast<std::uint32_t>(out.size() - sizeField - 4);
            for (int i = 0; i < 4; ++i)
                out[sizeField + i] = static_cast<std::uint8_t>(packed >> (8 * i));
        }
        done += size;
    }
    return out;
}

}  // namespace brindlemoor::formats
