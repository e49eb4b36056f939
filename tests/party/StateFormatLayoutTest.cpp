// Layouts the real fixtures don't show, built from them: other save-RAM
// sizes, unknown chunks, gzip header fields, other chunk sizes, previews and
// plain (uncompressed) files. Each decodes to the cartridge's marker, and a
// save keeps everything else.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>

#include "party/formats/StateFormat.h"
#include "tests/support/FormatFixtures.h"

namespace brindlemoor {
namespace {

using namespace testing;

// Takes a copy and inserts count bytes of 0x5A at at, moving everything after up by count. That is
// why each layout built with it adds the same count to blockInData.
ByteVector inserted(ByteVector bytes, std::size_t at, std::size_t count) {
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, 0x5A);
    return bytes;
}

// A gzip member whose header carries a name, a comment, an extra field and a
// header CRC, all of which a save must keep.
ByteVector gzipWithHeaderFields(const ByteVector& data) {
    z_stream z{};
    // Window bits 15 + 16 make zlib write a gzip wrapper instead of a zlib one.
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string name = "slot.000";
    std::string comment = "saved at the inn";
    // An explicit length of 8 keeps the zero byte inside; a C-string constructor would stop at it.
    std::string extra("XY\x04\0abcd", 8);  // one subfield: id, length, data
    gz_header header{};
    header.time = 1700000000;
    header.os = 11;
    header.name = reinterpret_cast<Bytef*>(name.data());
    header.comment = reinterpret_cast<Bytef*>(comment.data());
    header.extra = reinterpret_cast<Bytef*>(extra.data());
    header.extra_len = static_cast<uInt>(extra.size());
    // A nonzero hcrc makes zlib follow the header fields with a two-byte CRC of the header.
    header.hcrc = 1;
    // Must come after deflateInit2 and before the first deflate. zlib keeps these pointers, so
    // name, comment and extra must outlive the deflate call, as these locals do.
    deflateSetHeader(&z, &header);
    // Sized so that a single Z_FINISH call can write the whole member, header fields included; out
    // is then trimmed to total_out.
    ByteVector out(deflateBound(&z, static_cast<uLong>(data.size())) + 256);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The header written above: 10 fixed bytes, the 2-byte extra length, 8 extra bytes, "slot.000"
// with its zero (9), the 16-character comment with its zero (17) and the 2-byte header CRC, 48 in
// all.
constexpr std::size_t kGzipHeaderWithFields = 10 + 2 + 8 + 9 + 17 + 2;

// One table row. file builds the input when called, so each instance gets its own copy;
// blockInData and keptHead are what the save is checked against.
struct Layout {
    const char* name;
    std::function<ByteVector()> file;
    std::size_t blockInData;  // in the innermost data
    std::size_t keptHead;     // leading bytes a save keeps as they are
};

ByteVector mercury() {
    return firstChunkOf(readStateFixture("retroarch-1.14-bsnes-mercury-accuracy.state"));
}
ByteVector v115() {
    return firstChunkOf(readStateFixture("retroarch-1.14-bsnes-115.state"));
}
// Inserts size bytes at 0x284 and writes the new total length little-endian at offset 4. Without
// that, the file would match V115SizeFieldDisagrees, which the refusal tests expect to be refused.
ByteVector v115WithSaveRam(std::size_t size) {
    ByteVector bytes = inserted(v115(), 0x284, size);
    putLe32(bytes, 4, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}
ByteVector snes9x() {
    return gunzipIndependently(readStateFixture("snes9x-1.63.000"));
}
ByteVector faust() {
    return gunzipIndependently(readStateFixture("mednafen-1.29-snes_faust.mc0"));
}

// The faust state as Mednafen's autosave writes it: no preview.
ByteVector faustWithoutPreview() {
    // Removes the kPreview bytes after the first 32 and puts the new total at offset 20, where a
    // mismatch is refused (MednafenTotalDisagrees). It also zeroes the fields at 24 and 28.
    ByteVector bytes = faust();
    bytes.erase(bytes.begin() + 32, bytes.begin() + 32 + 256 * 224 * 3);
    putLe32(bytes, 20, static_cast<std::uint32_t>(bytes.size()));
    putLe32(bytes, 24, 0);
    putLe32(bytes, 28, 0);
    return bytes;
}

// A Snes9x block longer than 999,999 bytes before RAM: "--" where the
// digits go, the length in 4 bytes big-endian, ':' and the data, so its
// header is 11 bytes like every other.
ByteVector snes9xWithLongBlock(std::uint32_t length) {
    ByteVector bytes = snes9x();
    // The header is "BIG" (3), ':' (1), "--" (2), the length (4) and ':' (1), 11 bytes, followed
    // by length bytes of 0x33.
    ByteVector block = bytesOf("BIG:--");
    // Most significant byte first: 1,000,000 is 0x000F4240, giving 00 0F 42 40.
    for (int shift : {24, 16, 8, 0}) block.push_back(static_cast<std::uint8_t>(length >> shift));
    block.push_back(':');
    block.resize(block.size() + length, 0x33);
    // The new block goes in at offset 14, so the cartridge block moves up by kLongBlock and the
    // row keeps only the first 14 bytes unchanged.
    bytes.insert(bytes.begin() + 14, block.begin(), block.end());
    return bytes;
}

// The snapshot with its version field changed; the blocks stay.
ByteVector snes9xOfVersion(const std::string& version) {
    ByteVector bytes = snes9x();
    // Overwrites four digits at offset 9 in place. The refusal tests write "0009" and "0015" there
    // and expect refusal; the rows here use "0010" and "0014", which decode.
    std::copy(version.begin(), version.end(), bytes.begin() + 9);
    return bytes;
}

ByteVector ares() {
    return readStateFixture("ares-126.bs1");
}

// The 11-byte header snes9xWithLongBlock writes plus its data: the distance the cartridge block
// moves.
const std::size_t kLongBlock = 11 + 1'000'000;
const std::size_t kPreview = 256 * 224 * 3;

// In compressed rows keptHead covers only the container's leading bytes, since the packed data
// after them changes with the block. In plain rows it equals blockInData, so everything before the
// block must stay as it was.
const Layout kLayouts[] = {
    {"MercuryWith2KiBSaveRam", [] { return inserted(mercury(), 0x2AA3, 2 << 10); },
     0xC476 + (2 << 10), 600},
    {"MercuryWith512KiBSaveRam", [] { return inserted(mercury(), 0x2AA3, 512 << 10); },
     0xC476 + (512 << 10), 600},
    {"V115With8KiBSaveRam", [] { return v115WithSaveRam(8 << 10); }, 0x9C57 + (8 << 10), 538},
    {"V115WithoutRastate", [] { return v115(); }, 0x9C57, 538},
    {"MercuryAfterAnUnknownChunk",
     [] {
         // blockInData is keptHead plus 0xC476, mercury()'s own block offset: the block keeps its
         // place within the MEM payload, which now follows an unknown chunk.
         return rastateOf({{"XTRA", bytesOf("thirteen byte")}, {"MEM ", mercury()}});
     },
     8 + 8 + 16 + 8 + 0xC476, 8 + 8 + 16 + 8},
    {"Snes9xBetweenUnknownChunks",
     [] {
         // Unknown chunks on both sides of MEM must survive a save; only the bytes before the MEM
         // payload count as kept head.
         return rastateOf({{"ACHV", ByteVector(5, 1)},
                           {"MEM ", firstChunkOf(readStateFixture("retroarch-1.14-snes9x.state"))},
                           {"RPLY", ByteVector(3, 2)}});
     },
     8 + 16 + 8 + 0x1A56A, 8 + 16 + 8},
    {"PlainSnes9xSnapshot", [] { return snes9x(); }, 0x1A56A, 0x1A56A},
    {"Snes9xWithABlockOverAMillionBytes", [] { return snes9xWithLongBlock(1'000'000); },
     0x1A56A + kLongBlock, 14},
    {"Snes9xVersion10", [] { return snes9xOfVersion("0010"); }, 0x1A56A, 0x1A56A},
    {"Snes9xVersion14Gzipped", [] { return gzipIndependently(snes9xOfVersion("0014")); }, 0x1A56A,
     10},
    {"AresWith8KiBCartridgeRam", [] { return inserted(ares(), 0x28B, 8 << 10); },
     0x9C5E + (8 << 10), 0x28B},
    {"AresWith2KiBCartridgeRam", [] { return inserted(ares(), 0x28B, 2 << 10); },
     0x9C5E + (2 << 10), 0x28B},
    {"PlainMednafenState", [] { return faust(); }, 0x33ACC, 0x33ACC},
    {"MednafenWithoutPreview", [] { return gzipIndependently(faustWithoutPreview()); },
     0x33ACC - kPreview, 10},
    {"GzipHeaderFieldsKept", [] { return gzipWithHeaderFields(snes9x()); }, 0x1A56A,
     kGzipHeaderWithFields},
    {"RzipWithSmallChunks",
     [] { return rzipOf(readStateFixture("retroarch-1.14-snes9x.state"), 4096); }, 0x1A57A, 20},
    {"RzipChunkBoundaryInsideTheBlock",
     [] { return rzipOf(readStateFixture("retroarch-1.14-snes9x.state"), 256); }, 0x1A57A, 20},
    {"RzipAroundASnapshotWithoutRastate", [] { return rzipOf(snes9x(), 131072); }, 0x1A56A, 20},
    {"RzipAroundBsnesWithoutRastate", [] { return rzipOf(mercury(), 131072); }, 0xC476, 20},
};

// Lets gtest print a row by its name instead of dumping the struct's bytes.
void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

class BuiltLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(BuiltLayout, DecodesToTheMarkerAndASaveKeepsTheRest) {
    const Layout& layout = GetParam();
    const ByteVector file = layout.file();
    const DecodedState state = decodeState(file);
    // ASSERT, since the edit and comparisons below assume the block was found where expected.
    ASSERT_EQ(state.block(), cartridgeMarker(1));

    const BlockBytes edited = cartridgeMarker(2);
    // withBlock is called on a const state and returns new file bytes.
    const ByteVector saved = state.withBlock(edited);
    // Guards the std::equal below from reading past the end of saved.
    ASSERT_GE(saved.size(), layout.keptHead);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + layout.keptHead, saved.begin()));

    // The unpacked data must equal the original with only the block's bytes replaced at
    // blockInData, so nothing else moved, grew or changed.
    ByteVector expected = innermost(file);
    std::copy(edited.begin(), edited.end(), expected.begin() + layout.blockInData);
    EXPECT_EQ(innermost(saved), expected);
    EXPECT_EQ(decodeState(saved).block(), edited);
}

// Names each instance after Layout.name, which gtest requires to hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(StateFormat, BuiltLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// An RZIP save keeps the file's chunk size and its total, and each chunk
// holds a whole chunk's worth but the last.
TEST(StateFormatRzip, ASaveKeepsTheChunkSizeAndTheTotal) {
    const ByteVector plain = readStateFixture("retroarch-1.14-snes9x.state");
    const ByteVector saved = decodeState(rzipOf(plain, 4096)).withBlock(cartridgeMarker(2));
    // Bytes 8 to 12 must still hold the chunk size 4096, and bytes 12 to 16 the plain data's
    // length, both little-endian.
    EXPECT_EQ(ByteVector(saved.begin() + 8, saved.begin() + 12), le32(4096));
    EXPECT_EQ(ByteVector(saved.begin() + 12, saved.begin() + 16),
              le32(static_cast<std::uint32_t>(plain.size())));
    EXPECT_EQ(unrzipIndependently(saved).size(), plain.size());  // checks each chunk's size too
}

// decoded is what needsDecoding must return for bytes.
struct Head {
    const char* name;
    ByteVector bytes;
    bool decoded;
};

// The Half… and …Without… rows drop part of a recognised head or change one byte, which must be
// enough for it not to count. Files with the Zsnes head are edited in place, as StateFileTest
// does.
const Head kHeads[] = {
    {"Gzip", {0x1F, 0x8B, 0x08}, true},
    {"Rzip", bytesOf("#RZIPv\x01#"), true},
    {"Rastate", bytesOf("RASTATE\x01MEM "), true},
    {"Snes9x", bytesOf("#!s9xsnp:0012\n"), true},
    {"Mednafen", bytesOf("MDFNSVST"), true},
    {"Bsnes", bytesOf("BST1\x1B"), true},
    {"BsnesStateFile", {0x00, 0x00, 0x22, 0x5A, 0x89, 0x0E, 0x02, 0x00}, true},
    {"Mesen", bytesOf("MSS\x01\x01\x02"), true},
    {"Ares",
     bytesOf(std::string("BST1\x01"
                         "125\0\0\0\0\0\0\0\0\0\0\0\0\0",
                         21)),
     true},
    {"Higan",
     bytesOf(std::string("BST1\x77\x4E\x04\0"
                         "115\0\0\0\0\0\0\0\0\0\0\0\0\0",
                         24)),
     true},
    {"Zstandard", {0x28, 0xB5, 0x2F, 0xFD}, true},
    {"Zip", bytesOf("PK\x03\x04"), true},
    {"Xz", {0xFD, '7', 'z', 'X', 'Z', 0x00}, true},
    {"Bzip2", bytesOf("BZh1"), true},
    {"Zsnes", bytesOf("ZSNES Save State File V143\x1A\x8F"), false},
    {"Empty", {}, false},
    {"HalfAGzipMagic", {0x1F}, false},
    {"HalfAnRzipMagic", bytesOf("#RZIP"), false},
    {"HalfABsnesStateFileMagic", {0x00, 0x00, 0x22}, false},
    {"MesenWithoutItsS", bytesOf("MS"), false},
    {"XzWithoutItsZero", {0xFD, '7', 'z', 'X', 'Z', 0x01}, false},
    {"BzWithoutALevel", bytesOf("BZh0"), false},
    {"Text", bytesOf("hello, world"), false},
    {"Zeros", ByteVector(kFormatHeadSize, 0), false},
};

void PrintTo(const Head& head, std::ostream* out) {
    *out << head.name;
}

class FirstBytes : public ::testing::TestWithParam<Head> {};

TEST_P(FirstBytes, DecideWhetherAFileIsDecoded) {
    EXPECT_EQ(needsDecoding(GetParam().bytes), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(StateFormat, FirstBytes, ::testing::ValuesIn(kHeads),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the first kFormatHeadSize bytes count: a magic further in is not seen.
TEST(StateFormatHead, LooksOnlyAtTheFirstBytes) {
    // Exactly kFormatHeadSize spaces put the magic's first byte one past the window.
    ByteVector late(kFormatHeadSize, ' ');
    const ByteVector magic = bytesOf("RASTATE\x01");
    late.insert(late.end(), magic.begin(), magic.end());
    EXPECT_FALSE(needsDecoding(late));
}

}  // namespace
}  // namespace brindlemoor
