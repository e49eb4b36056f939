// Files that look like a known container or header but are not one this
// editor reads: each is refused with a clause that says what it is, and none
// is left to the in-place path, which would write into it.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "party/formats/StateFormat.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/StandaloneStateFixtures.h"

namespace brindlemoor {
namespace {

using namespace testing;

// Each helper reads its fixture again on every call, so a row can edit the result without
// affecting what other rows get.
ByteVector snes9xSnapshot() {
    return gunzipIndependently(readStateFixture("snes9x-1.63.000"));
}
ByteVector faustState() {
    return gunzipIndependently(readStateFixture("mednafen-1.29-snes_faust.mc0"));
}
ByteVector mercuryPayload() {
    return firstChunkOf(readStateFixture("retroarch-1.14-bsnes-mercury-accuracy.state"));
}
ByteVector aresState() {
    return readStateFixture("ares-126.bs1");
}
ByteVector v115Payload() {
    return firstChunkOf(readStateFixture("retroarch-1.14-bsnes-115.state"));
}

ByteVector stateFile() {
    return readStateFixture("bsnes-115-slot-1.bst");
}
ByteVector stateFileSerializer() {
    return serializerOf(stateFile());
}
// A stored ZIP with one entry under the name the archive rows use; ArchiveNameTwice repeats that
// name.
ByteVector archiveOf(const ByteVector& entry) {
    return storedZipOf({{"Quick/Slot 1.bst", entry}});
}
ByteVector mesen() {
    return readStateFixture("mesen-2.1.1.mss");
}
// Splits the fixture with mesenPartsOf, swaps in the given entries and reassembles it with
// mesenOf, so only the entries differ from the real file.
ByteVector mesenWithEntries(const ByteVector& entries) {
    MesenParts parts = mesenPartsOf(mesen());
    parts.entries = entries;
    return mesenOf(parts);
}
ByteVector mesenEntries() {
    return mesenPartsOf(mesen()).entries;
}
// The real state file with its coded serializer replaced.
ByteVector stateFileCoded(const ByteVector& coded) {
    // Keeps the first 12 bytes of an empty state file, sets the 32-bit field at offset 4 to the
    // coded data's length and appends that data. The header then describes exactly the coded
    // stream under test.
    ByteVector file = stateFileOf({}, {});
    file.resize(12);
    putLe32(file, 4, static_cast<std::uint32_t>(coded.size()));
    file.insert(file.end(), coded.begin(), coded.end());
    return file;
}
// Little-endian over 8 bytes, lowest byte first: 0x0102 gives 02 01 00 00 00 00 00 00. Indexes are
// not range-checked, so at + 8 must lie within the vector.
ByteVector withLe64(ByteVector bytes, std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

// Overwrites rather than inserts, so the length and all later offsets stay put, and the text must
// fit. Callers pass a std::string with an explicit length when the text holds zero bytes.
ByteVector withBytes(ByteVector bytes, std::size_t at, const std::string& text) {
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}
// Reads four bytes little-endian: 10 00 00 00 gives 16, and 00 01 00 00 gives 256.
std::uint32_t readLe32At(const ByteVector& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}
// Every caller shrinks; a larger size would pad with zeros.
ByteVector cut(ByteVector bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}
ByteVector grown(ByteVector bytes, std::size_t extra) {
    bytes.resize(bytes.size() + extra, 0);
    return bytes;
}
ByteVector withLe32(ByteVector bytes, std::size_t at, std::uint32_t value) {
    putLe32(bytes, at, value);
    return bytes;
}
// Returns the index of the first match. Throwing when the text is absent stops a row that would
// otherwise write at the vector's end.
std::size_t find(const ByteVector& bytes, const std::string& text) {
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    if (at == bytes.end()) throw std::runtime_error("no " + text);
    return static_cast<std::size_t>(at - bytes.begin());
}
// A fixed seed of 15 means every call returns the same bytes for a given size.
ByteVector randomBytes(std::size_t size) {
    std::mt19937 engine(15);
    ByteVector bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(engine());
    return bytes;
}

// clause is the exact what() text the refusal must carry.
struct Refusal {
    const char* name;
    std::function<ByteVector()> file;
    const char* clause;
};

const char* const kGzipDamaged =
    "it is gzip-compressed, but the compressed data is cut short or "
    "damaged";
const char* const kRzipDamaged =
    "it is RZIP-compressed, but the compressed data is cut short or "
    "damaged";

// Each clause starts by naming what the file was recognised as, so rows that damage one format
// share a clause. GzipOf64MiB and GzipBomb differ by one byte around kMaxDecodedSize. The first
// unpacks within the limit and is refused for its content; the second is refused for its size.
const Refusal kRefusals[] = {
    // Versions, profiles and layouts this editor does not know.
    {"Snes9xVersion9", [] { return withBytes(snes9xSnapshot(), 9, "0009"); },
     "it is a Snes9x snapshot of version 9, which this editor does not read"},
    {"Snes9xVersion15Gzipped",
     [] { return gzipIndependently(withBytes(snes9xSnapshot(), 9, "0015")); },
     "it is a Snes9x snapshot of version 15, which this editor does not read"},
    {"Snes9xVersion15InRastate",
     [] {
         // The version check still applies inside the container's MEM chunk, with the same clause
         // as for the bare snapshot.
         return rastateOf({{"MEM ", withBytes(snes9xSnapshot(), 9, "0015")}});
     },
     "it is a Snes9x snapshot of version 15, which this editor does not read"},
    {"RzipVersion2",
     [] { return withBytes(readStateFixture("retroarch-1.14-snes9x-rzip.state"), 6, "\x02"); },
     "it is a RetroArch state compressed with RZIP version 2, which this editor does not read"},
    {"RastateVersion2",
     [] { return withBytes(readStateFixture("retroarch-1.14-snes9x.state"), 7, "\x02"); },
     "it is a RetroArch state of container version 2, which this editor does not read"},
    {"RastateWithoutMem",
     [] { return withBytes(readStateFixture("retroarch-1.14-snes9x.state"), 8, "MEX "); },
     "it is a RetroArch state without a core's data"},
    {"RastateOfAnotherCore",
     [] { return withBytes(readStateFixture("retroarch-1.14-snes9x.state"), 16, "#!nes"); },
     "it is a RetroArch state of a core this editor does not read"},
    {"RastateWithTwoMemChunks",
     [] {
         const ByteVector mem = firstChunkOf(readStateFixture("retroarch-1.14-snes9x.state"));
         // Two full MEM payloads must be refused rather than one of them being picked.
         return rastateOf({{"MEM ", mem}, {"MEM ", mem}});
     },
     "it is a RetroArch state with two cores' data, which this editor does not read"},
    {"MercuryVersion26", [] { return withLe32(mercuryPayload(), 4, 26); },
     "it is a bsnes-mercury state of version 26, which this editor does not read"},
    {"MercuryUnknownProfile",
     [] { return withBytes(mercuryPayload(), 8 + 64 + 512, std::string("Turbo\0\0\0\0", 9)); },
     "it is a bsnes-mercury state of the profile \"Turbo\", which this editor does not read"},
    {"MercurySizeFitsNoSaveRam", [] { return grown(mercuryPayload(), 100); },
     "it is a bsnes-mercury state (Accuracy profile) whose size fits no cartridge save RAM"},
    {"MercurySmallerThanWithoutSaveRam", [] { return cut(mercuryPayload(), 289684 - 2048); },
     "it is a bsnes-mercury state (Accuracy profile) whose size fits no cartridge save RAM"},
    {"MercurySaveRamOver512KiB", [] { return grown(mercuryPayload(), 1024 << 10); },
     "it is a bsnes-mercury state (Accuracy profile) whose size fits no cartridge save RAM"},
    {"MercuryInRastateSizeFitsNoSaveRam",
     [] {
         // The save RAM size check also applies inside the container.
         return rastateOf({{"MEM ", grown(mercuryPayload(), 1000)}});
     },
     "it is a bsnes-mercury state (Accuracy profile) whose size fits no cartridge save RAM"},
    {"V115SizeFitsNoSaveRam",
     [] {
         // Grows the payload by 1000 bytes and updates the size field at offset 4 to match, so
         // only the save RAM size is wrong. V115SizeFieldDisagrees changes only that field.
         const ByteVector bytes = grown(v115Payload(), 1000);
         return withLe32(bytes, 4, static_cast<std::uint32_t>(bytes.size()));
     },
     "it is a bsnes v115 state whose size fits no cartridge save RAM"},
    {"V115SizeFieldDisagrees", [] { return withLe32(v115Payload(), 4, 282231 + 8192); },
     "it is a bsnes v115 state, but cut short or damaged"},
    {"BsnesVersion114", [] { return withBytes(v115Payload(), 8, std::string("114\0\0", 5)); },
     "it is a bsnes state of version \"114\", which this editor does not read"},
    {"AresVersion131", [] { return withBytes(aresState(), 5, std::string("v131\0", 5)); },
     "it is an ares state of version \"v131\", which this editor does not read"},
    {"AresSizeFitsNoCartridgeRam", [] { return grown(aresState(), 100); },
     "it is an ares state whose size fits no cartridge save RAM"},
    {"AresCartridgeRamOver512KiB", [] { return grown(aresState(), 1024 << 10); },
     "it is an ares state whose size fits no cartridge save RAM"},
    {"AresCutShort", [] { return cut(aresState(), 0x9C5E + 384); },
     "it is an ares state whose size fits no cartridge save RAM"},
    {"AresHeaderOnly", [] { return cut(aresState(), 21); },
     "it is an ares state whose size fits no cartridge save RAM"},
    {"HiganState", [] { return withBytes(v115Payload(), 8, std::string("115\0\0", 5)); },
     "it is a higan state, which this editor does not read"},
    // Packed by RetroArch, the same header is its bsnes core's, not higan's.
    {"BsnesVersion115InRzip",
     [] { return rzipOf(withBytes(v115Payload(), 8, std::string("115\0\0", 5)), 131072); },
     "it is a bsnes state of version \"115\", which this editor does not read"},
    {"MednafenWithoutWram",
     [] { return withBytes(faustState(), find(faustState(), "WRAM"), "WRAX"); },
     "it is a Mednafen state of a system or module this editor does not read"},
    {"MednafenBigEndian", [] { return withLe32(faustState(), 20, 0x80000000u | 441644); },
     "it is a Mednafen state with big-endian data, which this editor does not read"},

    // Lengths past the end, and cut-off files.
    {"RastateChunkPastTheEnd",
     [] { return withLe32(readStateFixture("retroarch-1.14-snes9x.state"), 12, 0x00F00000); },
     "it is a RetroArch state, but cut short or damaged"},
    {"RastateWithoutEnd",
     [] {
         const ByteVector f = readStateFixture("retroarch-1.14-snes9x.state");
         // Drops the file's last 8 bytes.
         return cut(f, f.size() - 8);
     },
     "it is a RetroArch state, but cut short or damaged"},
    {"Snes9xBlockPastTheEnd", [] { return cut(snes9xSnapshot(), 0x10B97 + 100); },
     "it is a Snes9x snapshot, but cut short or damaged"},
    {"Snes9xLongBlockPastTheEnd",
     [] {
         ByteVector bytes = snes9xSnapshot();
         // A long-block header whose length 7F FF FF FF is 2,147,483,647 bytes, with no such data
         // after it. It goes in at offset 14, as snes9xWithLongBlock does in the layout tests.
         const ByteVector block{'B', 'I', 'G', ':', '-', '-', 0x7F, 0xFF, 0xFF, 0xFF, ':'};
         bytes.insert(bytes.begin() + 14, block.begin(), block.end());
         return bytes;
     },
     "it is a Snes9x snapshot, but cut short or damaged"},
    {"Snes9xWithoutRam",
     [] { return withBytes(snes9xSnapshot(), find(snes9xSnapshot(), "RAM:131072:"), "RAX"); },
     "it is a Snes9x snapshot, but cut short or damaged"},
    {"Snes9xBadLength",
     [] {
         // The replacement puts an 'x' among the length digits and keeps the same text length, so
         // the rest of the file stays in place.
         return withBytes(snes9xSnapshot(), find(snes9xSnapshot(), "RAM:131072:"), "RAM:13x072");
     },
     "it is a Snes9x snapshot, but cut short or damaged"},
    {"MednafenSectionPastTheEnd",
     [] {
         const ByteVector f = faustState();
         // Cuts 10 bytes and sets the total at offset 20 to the new size. The total agrees, so the
         // refusal comes from a section that now runs past the end.
         return withLe32(cut(f, f.size() - 10), 20, static_cast<std::uint32_t>(f.size() - 10));
     },
     "it is a Mednafen state, but cut short or damaged"},
    {"MednafenPreviewPastTheEnd", [] { return withLe32(faustState(), 24, 0x10000); },
     "it is a Mednafen state, but cut short or damaged"},
    {"MednafenTotalDisagrees", [] { return withLe32(faustState(), 20, 441644 + 1); },
     "it is a Mednafen state, but cut short or damaged"},
    {"RzipChunkPastTheEnd",
     [] { return withLe32(readStateFixture("retroarch-1.14-snes9x-rzip.state"), 20, 0x100000); },
     kRzipDamaged},
    {"RzipCutShort",
     [] {
         const ByteVector f = readStateFixture("retroarch-1.14-snes9x-rzip.state");
         return cut(f, f.size() - 100);
     },
     kRzipDamaged},
    {"RzipTotalDisagrees",
     [] { return withLe32(readStateFixture("retroarch-1.14-snes9x-rzip.state"), 12, 823432 - 1); },
     kRzipDamaged},
    {"RzipHeaderOnly", [] { return cut(readStateFixture("retroarch-1.14-snes9x-rzip.state"), 12); },
     kRzipDamaged},
    {"GzipCutInHalf",
     [] {
         const ByteVector f = readStateFixture("snes9x-1.63.000");
         // Halving the gzip fixture cuts its compressed stream mid-way.
         return cut(f, f.size() / 2);
     },
     kGzipDamaged},
    {"GzipWithoutItsLength",
     [] {
         const ByteVector f = readStateFixture("snes9x-1.63.000");
         // Drops the last four bytes of the gzip trailer, the uncompressed length, and keeps the
         // CRC before them.
         return cut(f, f.size() - 4);
     },
     kGzipDamaged},
    {"GzipHeaderOnly", [] { return cut(readStateFixture("snes9x-1.63.000"), 10); }, kGzipDamaged},
    {"GzipWrongCrc",
     [] {
         ByteVector f = readStateFixture("snes9x-1.63.000");
         // size - 8 is the first byte of the trailer's CRC-32, so the data still unpacks but the
         // check fails.
         f[f.size() - 8] ^= 0x01;
         return f;
     },
     kGzipDamaged},
    {"GzipDamagedData",
     [] {
         ByteVector f = readStateFixture("snes9x-1.63.000");
         // Forty 0xFF bytes from offset 100 on, inside the compressed stream.
         for (std::size_t i = 100; i < 140; ++i) f[i] = 0xFF;
         return f;
     },
     kGzipDamaged},
    {"GzipTwoMembers",
     [] {
         ByteVector f = readStateFixture("snes9x-1.63.000");
         const ByteVector second = f;
         // A whole second gzip member after a complete first one gets its own clause, not the
         // damaged one.
         f.insert(f.end(), second.begin(), second.end());
         return f;
     },
     "it is gzip-compressed, but more data follows the end of its compressed data"},

    // Compressed data that is not a state, and decompression bombs.
    {"GzipAroundRandomBytes", [] { return gzipIndependently(randomBytes(4096)); },
     "it is gzip-compressed, but not a save state this editor knows"},
    {"GzipAroundARetroArchState",
     [] { return gzipIndependently(readStateFixture("retroarch-1.14-snes9x.state")); },
     "it is gzip-compressed, but not a save state this editor knows"},
    {"RzipAroundAMednafenState", [] { return rzipOf(faustState(), 131072); },
     "it is RZIP-compressed, but not a save state this editor knows"},
    {"GzipOf64MiB", [] { return gzipIndependently(ByteVector(kMaxDecodedSize, 0)); },
     "it is gzip-compressed, but not a save state this editor knows"},
    {"GzipBomb", [] { return gzipIndependently(ByteVector(kMaxDecodedSize + 1, 0)); },
     "it is gzip-compressed, but unpacks to more than 64 MiB, more than any save state"},
    {"RzipBomb",
     [] {
         // Offset 16 follows the 32-bit value at 12, so a 1 there raises the declared total by
         // 2^32 bytes, far over kMaxDecodedSize, while the chunks stay as they are.
         return withLe32(readStateFixture("retroarch-1.14-snes9x-rzip.state"), 16, 1);  // +4 GiB
     },
     "it is RZIP-compressed, but unpacks to more than 64 MiB, more than any save state"},
    {"StateLargerThan64MiB",
     [] { return grown(readStateFixture("retroarch-1.14-snes9x.state"), kMaxDecodedSize); },
     "it is larger than 64 MiB, more than any save state"},

    // Standalone bsnes: state files, and archives of them.
    {"StateFileVersion116",
     [] { return stateFileOf(withBytes(stateFileSerializer(), 8, "116"), {}); },
     "it is a bsnes state of version \"116\", which this editor does not read"},
    {"StateFileSizeFitsNoSaveRam",
     [] {
         // Grows the serializer by 1000 bytes and updates its size field at 4, then wraps it. Only
         // the save RAM size is off, and the clause names the state inside.
         const ByteVector bytes = grown(stateFileSerializer(), 1000);
         return stateFileOf(withLe32(bytes, 4, static_cast<std::uint32_t>(bytes.size())), {});
     },
     "it is a bsnes v115 state whose size fits no cartridge save RAM"},
    {"StateFileOfAnotherSerializer",
     [] { return stateFileOf(withBytes(stateFileSerializer(), 0, "BST2"), {}); },
     "it is a bsnes state file holding something else than a bsnes state"},
    {"StateFileSizesDisagree",
     [] { return withLe32(stateFile(), 8, readLe32At(stateFile(), 8) + 1); },
     "it is a bsnes state whose sizes don't match the file"},
    {"StateFileCutShort", [] { return cut(stateFile(), stateFile().size() - 1); },
     "it is a bsnes state whose sizes don't match the file"},
    {"StateFileHeaderOnly", [] { return cut(stateFile(), 8); },
     "it is a bsnes state, but cut short or damaged"},
    {"StateFileRunPastItsSize",
     [] {
         // Codes the serializer as literals, then overwrites the 64-bit length at the stream's
         // start with one byte less than the literals produce.
         const ByteVector coded = rleLiteralsOf(stateFileSerializer());
         return stateFileCoded(withLe64(coded, 0, stateFileSerializer().size() - 1));
     },
     "it is a bsnes state, but its coded data is cut short or damaged"},
    {"StateFileCodeLeftOver",
     [] {
         ByteVector coded = rleLiteralsOf(stateFileSerializer());
         // Two more code bytes follow a stream that has already produced the whole serializer.
         coded.push_back(0x80);
         coded.push_back(0x00);
         return stateFileCoded(coded);
     },
     "it is a bsnes state, but its coded data is cut short or damaged"},
    {"StateFileCodeCutShort",
     [] { return stateFileCoded(cut(rleLiteralsOf(stateFileSerializer()), 100000)); },
     "it is a bsnes state, but its coded data is cut short or damaged"},
    {"StateFileRleBomb",
     [] { return stateFileCoded(withLe64(bytesOf("12345678\x80\x00"), 0, kMaxDecodedSize + 1)); },
     "it is a bsnes state, but unpacks to more than 64 MiB, more than any save state"},
    {"ArchiveOfOtherFiles",
     [] {
         // An archive with no state entry is refused as a plain ZIP.
         return storedZipOf({{"readme.txt", bytesOf("hello")}});
     },
     "it is a ZIP archive, not a save state"},
    {"ArchiveWithACompressedEntry",
     [] { return withBytes(archiveOf(stateFile()), 8, std::string("\x08", 1)); },
     "it is a ZIP archive, not a save state"},
    {"ArchiveWithADataDescriptor",
     [] { return withBytes(archiveOf(stateFile()), 6, std::string("\x08", 1)); },
     "it is a ZIP archive, not a save state"},
    {"ArchiveWithAStateAndAnotherFile",
     [] {
         // A state entry next to another file makes the whole archive a plain ZIP, not a state
         // archive.
         return storedZipOf({{"Quick/Slot 1.bst", stateFile()}, {"notes.txt", bytesOf("x")}});
     },
     "it is a ZIP archive, not a save state"},
    {"ArchiveEntryDamaged",
     [] {
         ByteVector file = archiveOf(stateFile());
         // Flips one bit 1000 bytes in, inside the stored state entry's data.
         file[1000] ^= 0x01;
         return file;
     },
     "it is a bsnes state archive, but cut short or damaged"},
    {"ArchiveCutShort",
     [] {
         const ByteVector file = archiveOf(stateFile());
         // Drops the last 10 bytes, which lie in the end record.
         return cut(file, file.size() - 10);
     },
     "it is a bsnes state archive, but cut short or damaged"},
    {"ArchiveCentralNameDisagrees",
     [] {
         const ByteVector file = archiveOf(stateFile());
         // With no archive comment the end record is the last 22 bytes. This byte lies 4 before
         // it, in the central directory's copy of the entry name, which then differs from the
         // local one.
         return withBytes(file, file.size() - 22 - 4, "9");
     },
     "it is a bsnes state archive, but cut short or damaged"},
    {"ArchiveCountDisagrees",
     [] {
         const ByteVector file = archiveOf(stateFile());
         // size - 12 is offset 10 of the 22-byte end record, the total entry count, set here to 2
         // for an archive of one entry.
         return withBytes(file, file.size() - 12, std::string("\x02", 1));
     },
     "it is a bsnes state archive, but cut short or damaged"},
    {"ArchiveNameTwice",
     [] {
         // A repeated entry name is refused as damage, not as several states.
         return storedZipOf({{"Quick/Slot 1.bst", stateFile()}, {"Quick/Slot 1.bst", stateFile()}});
     },
     "it is a bsnes state archive, but cut short or damaged"},
    {"ArchiveHoldingNoStateFile", [] { return archiveOf(randomBytes(5000)); },
     "it is a bsnes state archive holding something else than states"},
    {"ArchiveHoldingADamagedStateFile", [] { return archiveOf(cut(stateFile(), 5000)); },
     "it is a bsnes state whose sizes don't match the file"},
    {"ArchiveOfSeveralStates", [] { return readStateFixture("bsnes-115-slots-1-2.bsz"); },
     "it is a bsnes state archive of 2 states, and none was chosen"},

    // Mesen 2.
    {"MesenFormatVersion5", [] { return withLe32(mesen(), 7, 5); },
     "it is a Mesen state of format version 5 (Mesen 2.1.1), which this editor does not read"},
    {"MesenOne", [] { return withLe32(mesen(), 3, 0x000905); },
     "it is a Mesen state of format version 4 (Mesen 0.9.5), which this editor does not read"},
    {"MesenOfTheNes", [] { return withLe32(mesen(), 11, 1); },
     "it is a Mesen 2 state of another console than the SNES (type 1)"},
    {"MesenFlag2",
     [] {
         const ByteVector file = mesen();
         // The byte just after the header is the flag that MesenStoredWithoutWorkRam sets to 0; a
         // flag of 2 is refused as damage.
         return withBytes(file, mesenPartsOf(file).header.size(), "\x02");
     },
     "it is a Mesen 2 state, but cut short or damaged"},
    {"MesenCutShort", [] { return cut(mesen(), mesen().size() - 1); },
     "it is a Mesen 2 state, but cut short or damaged"},
    {"MesenCutInThePreview", [] { return cut(mesen(), 60); },
     "it is a Mesen 2 state, but cut short or damaged"},
    {"MesenPackedDataDamaged",
     [] {
         ByteVector file = mesen();
         // XORs 40 bytes, starting 1000 from the end, with 0x5A inside the packed entries.
         for (std::size_t i = 0; i < 40; ++i) file[file.size() - 1000 + i] ^= 0x5A;
         return file;
     },
     "it is a Mesen 2 state, but cut short or damaged"},
    {"MesenUnpackedSizeDisagrees",
     [] {
         const ByteVector file = mesen();
         // The 32-bit field just after the flag byte gives the unpacked size. One more than the
         // real size makes it disagree; MesenBomb puts it over kMaxDecodedSize instead.
         const std::size_t at = mesenPartsOf(file).header.size() + 1;
         return withLe32(file, at, readLe32At(file, at) + 1);
     },
     "it is a Mesen 2 state, but cut short or damaged"},
    {"MesenBomb",
     [] {
         const ByteVector file = mesen();
         return withLe32(file, mesenPartsOf(file).header.size() + 1, kMaxDecodedSize + 1);
     },
     "it is a Mesen 2 state, but unpacks to more than 64 MiB, more than any save state"},
    {"MesenWithoutWorkRam",
     [] {
         const ByteVector e = mesenEntries();
         // Changes only letter case, so lengths and offsets stay the same and the work RAM entry
         // is simply not found.
         return mesenWithEntries(
             withBytes(e, find(e, "memoryManager.workRam"), "memoryManager.workRAM"));
     },
     "it is a Mesen 2 state without the console's work RAM"},
    {"MesenWorkRamTwice",
     [] {
         ByteVector e = mesenEntries();
         // A second work RAM entry after the real one is refused as damage, not as a missing
         // entry.
         const ByteVector again = mesenEntry("memoryManager.workRam", ByteVector(0x20000, 1));
         e.insert(e.end(), again.begin(), again.end());
         return mesenWithEntries(e);
     },
     "it is a Mesen 2 state, but cut short or damaged"},
    {"MesenWorkRamOfAnotherSize",
     [] { return mesenWithEntries(mesenEntry("memoryManager.workRam", ByteVector(0xA000, 1))); },
     "it is a Mesen 2 state, but cut short or damaged"},
    {"MesenEntryPastTheEnd",
     [] {
         const ByteVector e = mesenEntries();
         // Cutting the last byte leaves the final entry short of its length.
         return mesenWithEntries(cut(e, e.size() - 1));
     },
     "it is a Mesen 2 state, but cut short or damaged"},
    {"MesenStoredWithoutWorkRam",
     [] {
         MesenParts parts = mesenPartsOf(mesen());
         // Flag 0 with one small entry: the entries are read, and the refusal comes from work RAM
         // not being among them.
         parts.flag = 0;
         parts.entries = mesenEntry("cpu.a", {1, 2});
         return mesenOf(parts);
     },
     "it is a Mesen 2 state without the console's work RAM"},

    // Other archives.
    {"Zstandard", [] { return grown(bytesOf("\x28\xB5\x2F\xFD"), 100); },
     "it is a Zstandard archive, not a save state"},
    {"Zip", [] { return grown(bytesOf("PK\x03\x04"), 100); },
     "it is a ZIP archive, not a save state"},
    {"Xz",
     [] {
         // Each row here is a magic followed by 100 zero bytes, so the head alone picks the
         // clause.
         return grown(ByteVector{0xFD, '7', 'z', 'X', 'Z', 0x00}, 100);
     },
     "it is an xz archive, not a save state"},
    {"Bzip2", [] { return grown(bytesOf("BZh9"), 100); },
     "it is a bzip2 archive, not a save state"},
};

// Lets gtest print a row by its name.
void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, WithAClauseSayingWhatTheFileIs) {
    const ByteVector file = GetParam().file();
    // std::min keeps first() within the file for rows shorter than kFormatHeadSize, where a larger
    // count would be undefined.
    EXPECT_TRUE(needsDecoding(std::span(file).first(std::min(file.size(), kFormatHeadSize))));
    try {
        decodeState(file);
        // FAIL() returns from the test if decodeState did not throw. Any exception other than
        // StateFormatError escapes the catch and fails the test too.
        FAIL() << "decoded";
    } catch (const StateFormatError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().clause);
    }
}

// Names each instance after Refusal.name, which must be letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(StateFormat, Refused, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brindlemoor
