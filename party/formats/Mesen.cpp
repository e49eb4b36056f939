/*
 * Reads and rewrites a Mesen 2 SNES state. checkHeader refuses other format versions, emulator
 * majors and consoles. flagOffset steps over the preview and the ROM's name to the flag byte, and
 * unpackMesen then either copies the stored entries or inflates the zlib stream into a buffer of
 * the declared unpacked size. The bytes it keeps travel as a MesenLayout inside Unpacked's
 * std::any, and packMesen must get that same layout back to rebuild the file. findMesenWram walks
 * the unpacked entries for the work RAM key.
 */
#include "party/formats/Mesen.h"

#include <zlib.h>

#include <new>
#include <string>
#include <string_view>

#include "party/formats/FormatTypes.h"

namespace brindlemoor::formats {
namespace {

constexpr std::uint32_t kFormatVersion = 4;
constexpr std::uint32_t kSnes = 0;
constexpr std::uint32_t kEmulatorMajor = 2;
// "MSS" plus three u32 LE words is 3 + 12 bytes, so the preview head starts at 15.
constexpr std::size_t kPreviewAt = 15;
// Five u32 words; the zlib size is the last one, which is why flagOffset reads it at at - 4.
constexpr std::size_t kPreviewHeadSize = 20;
constexpr std::string_view kWramKey = "memoryManager.workRam";
// Mesen packs its entries at level 1: fast, and small enough.
constexpr int kLevel = 1;
constexpr int kZlibWindowBits = 15;

[[noreturn]] void damaged() {
    throw StateFormatError("it is a Mesen 2 state, but cut short or damaged");
}

// Major, minor and patch from the top, middle and low bytes: 0x020105 gives "2.1.5".
std::string versionText(std::uint32_t version) {
    return std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xFF) + "." +
           std::to_string(version & 0xFF);
}

void checkHeader(Bytes file) {
    if (file.size() < kPreviewAt) damaged();
    const std::uint32_t emulator = readLe32(file, 3);
    const std::uint32_t format = readLe32(file, 7);
    const std::uint32_t console = readLe32(file, 11);
    // Only the major is compared, so every 2.x.y emulator version passes.
    if (format != kFormatVersion || emulator >> 16 != kEmulatorMajor) {
        throw StateFormatError("it is a Mesen state of format version " + std::to_string(format) +
                               " (Mesen " + versionText(emulator) +
                               "), which this editor does not read");
    }
    if (console != kSnes) {
        throw StateFormatError("it is a Mesen 2 state of another console than the SNES (type " +
                               std::to_string(console) + ")");
    }
}

// The preview and the ROM's name, which come before the data.
std::size_t flagOffset(Bytes file) {
    std::size_t at = kPreviewAt;
    if (!fits(file.size(), at, kPreviewHeadSize)) damaged();
    at += kPreviewHeadSize;
    const std::uint32_t previewSize = readLe32(file, at - 4);
    if (!fits(file.size(), at, previewSize)) damaged();
    at += previewSize;
    if (!fits(file.size(), at, 4)) damaged();
    const std::uint32_t nameSize = readLe32(file, at);
    at += 4;
    if (!fits(file.size(), at, nameSize)) damaged();
    return at + nameSize;
}

void inflateWhole(Bytes in, std::vector<std::uint8_t>& out) {
    z_stream z{};
    // A failed init is reported as out of memory rather than as a damaged file.
    if (inflateInit(&z) != Z_OK) throw std::bad_alloc();
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    // The stream must use all its input and fill the buffer exactly, so a declared unpacked size
    // that is too large or too small fails.
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0 && z.avail_out == 0;
    inflateEnd(&z);
    if (rc == Z_MEM_ERROR) throw std::bad_alloc();
    if (!whole) damaged();
}

// The value of the work RAM's key. Every entry is walked, as Mesen reads
// them all into a map: they must fill the data exactly, and the key must be
// there once, holding 128 KiB.
std::size_t findWram(Bytes data) {
    std::size_t wram = 0;
    bool found = false;
    for (std::size_t at = 0; at < data.size();) {
        std::size_t end = at;
        while (end < data.size() && data[end] != 0) ++end;
        // An empty key fails here, as does a key with no NUL: end then reaches data.size() and the
        // fits check fails.
        if (end == at || !fits(data.size(), end + 1, 4)) damaged();
        const std::string_view key(reinterpret_cast<const char*>(data.data() + at), end - at);
        const std::uint32_t size = readLe32(data, end + 1);
        const std::size_t value = end + 5;
        if (!fits(data.size(), value, size)) damaged();
        if (key == kWramKey) {
            // A second work RAM key counts as damage rather than being chosen between.
            if (found || size != kWramSize) damaged();
            found = true;
            wram = value;
        }
        at = value + size;
    }
    if (!found) {
        throw StateFormatError("it is a Mesen 2 state without the console's work RAM");
    }
    return wram;
}

// Every byte before the entries but the packed size, which a save writes
// anew, and whether they are packed.
struct MesenLayout {
    std::vector<std::uint8_t> header;
    bool packed = false;
};

}  // namespace

Unpacked unpackMesen(Bytes file) {
    checkHeader(file);
    const std::size_t flagAt = flagOffset(file);
    if (!fits(file.size(), flagAt, 1)) damaged();
    const std::uint8_t flag = file[flagAt];
    if (flag > 1) damaged();
    MesenLayout layout;
    if (flag == 0) {
        // The stored layout keeps the flag byte, so packMesen only has to append the entries.
        layout.header.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(flagAt + 1));
        const Bytes entries = file.subspan(flagAt + 1);
        return Unpacked{std::vector<std::uint8_t>(entries.begin(), entries.end()),
                        std::move(layout)};
    }
    const std::size_t sizesAt = flagAt + 1;
    if (!fits(file.size(), sizesAt, 8)) damaged();
    const std::uint32_t unpacked = readLe32(file, sizesAt);
    const std::uint32_t packed = readLe32(file, sizesAt + 4);
    // The packed stream must run exactly to the end of the file; trailing bytes are refused.
    if (sizesAt + 8 + std::uint64_t{packed} != file.size()) damaged();
    if (unpacked > kMaxDecodedSize) {
        throw StateFormatError(
            "it is a Mesen 2 state, but unpacks to more than 64 MiB, more than any save state");
    }
    // zlib packs at most about 1032 to 1: a larger size is a lie.
    if (unpacked > std::uint64_t{packed} * 1032) damaged();
    std::vector<std::uint8_t> entries(unpacked);
    inflateWhole(file.subspan(sizesAt + 8), entries);
    // The header ends after the unpacked size; the packed size is left out because packMesen
    // writes it anew.
    layout.header.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(sizesAt + 4));
    layout.packed = true;
    return Unpacked{std::move(entries), std::move(layout)};
}

std::vector<std::uint8_t> packMesen(const std::any& layout, const PatchedData& data,
                                    std::size_t expected) {
    // Throws std::bad_any_cast if the layout did not come from unpackMesen.
    const auto& kept = std::any_cast<const MesenLayout&>(layout);
    std::vector<std::uint8_t> out = kept.header;
    if (!kept.packed) {
        out.reserve(out.size() + data.size());
        data.forEachRun(0, data.size(),
                        [&out](Bytes run) { out.insert(out.end(), run.begin(), run.end()); });
        return out;
    }
    const std::size_t sizeAt = out.size();
    // A placeholder, overwritten once appendDeflated has shown how long the stream is.
    appendLe32(out, 0);
    appendDeflated(data, 0, data.size(), kZlibWindowBits, expected, out, kLevel);
    const std::size_t packed = out.size() - sizeAt - 4;
    // Little-endian, one byte at a time: 0x1234 becomes 34 12 00 00.
    for (int i = 0; i < 4; ++i) out[sizeAt + i] = static_cast<std::uint8_t>(packed >> (8 * i));
    return out;
}

WramPlace findMesenWram(Bytes entries) {
    return WramPlace{findWram(entries), "a Mesen 2 state"};
}

}  // namespace brindlemoor::formats
