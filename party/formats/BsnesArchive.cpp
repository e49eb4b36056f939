/*
 * Reads bsnes's .bsz ZIP by walking the local headers from offset 0, then requires the central
 * directory and the end record to agree with them field for field. Unpacking picks one entry,
 * checks its CRC-32 and keeps a copy of the file, the parsed archive and the chosen index in an
 * ArchiveLayout inside the Unpacked's std::any. packBsnesArchive takes that layout back and
 * splices in the new content. It rewrites only the chosen entry's CRC and sizes and the offsets
 * that move, so unpack must come before pack.
 */
#include "party/formats/BsnesArchive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "party/formats/FormatTypes.h"

namespace brindlemoor::formats {
namespace {

// The ZIP signatures and the fixed parts of the local header, central record and end record;
// variable name, extra and comment fields follow each fixed part.
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kEndSize = 22;
constexpr std::string_view kStateFileSuffix = ".bst";

// Where the CRC-32 and the two sizes lie in each kind of header.
constexpr std::size_t kLocalCrcAt = 14;
// In a central record the CRC is followed by the packed size at 20 and the unpacked size at 24;
// the local header's offset is at 42.
constexpr std::size_t kCentralCrcAt = 16;
constexpr std::size_t kCentralOffsetAt = 42;
constexpr std::size_t kEndCentralOffsetAt = 16;

std::uint16_t readLe16(Bytes b, std::size_t at) {
    // Little-endian: bytes 0x34 0x12 read as 0x1234.
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Keeps the low 32 bits only; archiveWithEntry refuses sizes past UINT32_MAX before calling this.
void putLe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

[[noreturn]] void damaged() {
    throw StateFormatError("it is a bsnes state archive, but cut short or damaged");
}

[[noreturn]] void notStates() {
    throw StateFormatError("it is a ZIP archive, not a save state");
}

// A bare ".bst" is refused, so a label is never empty.
bool isStateName(std::string_view name) {
    return name.size() > kStateFileSuffix.size() && name.ends_with(kStateFileSuffix) &&
           name.find('\0') == std::string_view::npos;
}

// Assumes isStateName held: "Quick/Slot 1.bst" gives "Quick/Slot 1".
std::string labelOf(const ArchiveEntry& entry) {
    return entry.name.substr(0, entry.name.size() - kStateFileSuffix.size());
}

// Holds its own copy of the file, so packing does not depend on the buffer the entry was unpacked
// from.
struct ArchiveLayout {
    std::vector<std::uint8_t> file;
    BsnesArchive archive;
    std::size_t entry;
};

std::uint32_t crcOf(Bytes data) {
    // crc32 with a null buffer returns zlib's starting value.
    uLong crc = crc32(0, nullptr, 0);
    // zlib takes at most 4 GiB at a time; a state is far smaller.
    crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    return static_cast<std::uint32_t>(crc);
}

// The local headers, back to back from the start. Any entry that is not a
// stored state file makes the archive another kind of ZIP.
std::vector<ArchiveEntry> readLocalHeaders(Bytes file, std::size_t& end) {
    std::vector<ArchiveEntry> entries;
    std::size_t at = 0;
    // The walk stops at the first offset that does not start a local header, which the caller then
    // takes as the central directory.
    while (fits(file.size(), at, 4) && readLe32(file, at) == kLocalSignature) {
        // Trouble in the first header means the file is some other ZIP; the same trouble after a
        // good entry means a damaged state archive.
        if (!fits(file.size(), at, kLocalSize)) entries.empty() ? notStates() : damaged();
        const std::uint16_t flags = readLe16(file, at + 6);
        const std::uint16_t method = readLe16(file, at + 8);
        const std::uint32_t packed = readLe32(file, at + 18);
        const std::uint32_t size = readLe32(file, at + 22);
        const std::size_t nameSize = readLe16(file, at + 26);
        const std::size_t extraSize = readLe16(file, at + 28);
        if (!fits(file.size(), at + kLocalSize, nameSize)) {
            entries.empty() ? notStates() : damaged();
        }
        std::string name(reinterpret_cast<const char*>(file.data() + at + kLocalSize), nameSize);
        // Encrypted or with a data descriptor (flags), compressed (method):
        // not what bsnes writes.
        if (flags != 0 || method != 0 || packed != size || !isStateName(name)) notStates();
        const std::size_t dataAt = at + kLocalSize + nameSize + extraSize;
        if (!fits(file.size(), dataAt, size)) damaged();
        ArchiveEntry entry;
        entry.name = std::move(name);
        entry.headerAt = at;
        entry.dataAt = dataAt;
        entry.size = size;
        entry.crc = readLe32(file, at + kLocalCrcAt);
        entries.push_back(std::move(entry));
        // With no data descriptor, the next header follows the data at once.
        at = dataAt + size;
    }
    if (entries.empty()) notStates();
    // The caller treats this offset as where the central directory starts.
    end = at;
    return entries;
}

}  // namespace

BsnesArchive readBsnesArchive(Bytes file) {
    BsnesArchive archive;
    // centralAt is filled by the local walk as the offset just past the last entry's data.
    archive.entries = readLocalHeaders(file, archive.centralAt);

    // The central directory follows at once, one record per entry in the same
    // order, each agreeing with its local header.
    std::size_t at = archive.centralAt;
    for (ArchiveEntry& entry : archive.entries) {
        if (!fits(file.size(), at, kCentralSize) || readLe32(file, at) != kCentralSignature) {
            damaged();
        }
        const std::size_t nameSize = readLe16(file, at + 28);
        const std::size_t extraSize = readLe16(file, at + 30);
        const std::size_t commentSize = readLe16(file, at + 32);
        // Name, extra field and comment must all lie within the file before the name is compared.
        if (!fits(file.size(), at + kCentralSize, nameSize + extraSize + commentSize)) damaged();
        // Flags 0, method 0, the same CRC and sizes, disk 0, the entry's own local offset and the
        // same name. Any difference marks the archive damaged.
        const bool agrees =
            readLe16(file, at + 8) == 0 && readLe16(file, at + 10) == 0 &&
            readLe32(file, at + kCentralCrcAt) == entry.crc &&
            readLe32(file, at + 20) == entry.size && readLe32(file, at + 24) == entry.size &&
            readLe16(file, at + 34) == 0 &&
            readLe32(file, at + kCentralOffsetAt) == entry.headerAt &&
            std::string_view(reinterpret_cast<const char*>(file.data() + at + kCentralSize),
                             nameSize) == entry.name;
        if (!agrees) damaged();
        entry.centralAt = at;
        // Each record's variable fields come before the next record.
        at += kCentralSize + nameSize + extraSize + commentSize;
    }

    // Then the end record, on one disk, and its comment up to the end.
    archive.endAt = at;
    const std::size_t count = archive.entries.size();
    if (!fits(file.size(), at, kEndSize) || readLe32(file, at) != kEndSignature) damaged();
    // One disk (fields at 4 and 6), both entry counts, the directory's size and offset, and a
    // comment reaching exactly to the end of the file. More than 65535 entries can never match the
    // 16-bit counts.
    const bool agrees = readLe16(file, at + 4) == 0 && readLe16(file, at + 6) == 0 &&
                        readLe16(file, at + 8) == count && readLe16(file, at + 10) == count &&
                        readLe32(file, at + 12) == archive.endAt - archive.centralAt &&
                        readLe32(file, at + kEndCentralOffsetAt) == archive.centralAt &&
                        at + kEndSize + readLe16(file, at + 20) == file.size();
    if (!agrees) damaged();

    // One entry per name: the user chooses by name.
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (archive.entries[i].name == archive.entries[j].name) damaged();
        }
    }
    return archive;
}

// entry must come from readBsnesArchive on this same file; that read already checked the bounds
// subspan relies on.
Bytes archiveEntryData(Bytes file, const ArchiveEntry& entry) {
    const Bytes data = file.subspan(entry.dataAt, entry.size);
    if (crcOf(data) != entry.crc) damaged();
    return data;
}

// Example: an entry of size 100 at dataAt 200 with 150 new bytes gives oldEnd 300 and a file 50
// bytes larger. Everything at or past offset 300 moves up by 50.
std::vector<std::uint8_t> archiveWithEntry(Bytes file, const BsnesArchive& archive,
                                           const ArchiveEntry& entry, Bytes data) {
    const std::size_t oldEnd = entry.dataAt + entry.size;
    const std::size_t newSize = file.size() - entry.size + data.size();
    // Every size and offset in these headers is 32-bit.
    if (data.size() > UINT32_MAX || newSize > UINT32_MAX) {
        throw StateFormatError("it is a bsnes state archive that would grow past 4 GiB");
    }
    // Offsets at or past oldEnd are never below entry.size, so the unsigned subtraction cannot
    // wrap even when the data shrinks. With the example above, a central directory at 1000 moves
    // to 1050.
    const auto shifted = [&](std::size_t at) {
        return at < oldEnd ? at : at - entry.size + data.size();
    };

    std::vector<std::uint8_t> out;
    out.reserve(newSize);
    // The bytes before the data, the new data, then everything after the old data; every header's
    // bytes are copied before their fields are patched.
    out.insert(out.end(), file.begin(), file.begin() + static_cast<std::ptrdiff_t>(entry.dataAt));
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(oldEnd), file.end());

    const std::uint32_t crc = crcOf(data);
    // The local header keeps its CRC at 14, packed size at 18 and unpacked size at 22.
    putLe32(out, entry.headerAt + kLocalCrcAt, crc);
    putLe32(out, entry.headerAt + kLocalCrcAt + 4, data.size());
    putLe32(out, entry.headerAt + kLocalCrcAt + 8, data.size());
    // All central records follow the data and so move, and each local offset is rewritten. Only
    // the chosen record gets the new CRC and sizes. Offsets before the change are rewritten with
    // the same value.
    for (const ArchiveEntry& other : archive.entries) {
        const std::size_t at = shifted(other.centralAt);
        if (&other == &entry) {
            putLe32(out, at + kCentralCrcAt, crc);
            putLe32(out, at + kCentralCrcAt + 4, data.size());
            putLe32(out, at + kCentralCrcAt + 8, data.size());
        }
        putLe32(out, at + kCentralOffsetAt, shifted(other.headerAt));
    }
    // The directory's size is unchanged because no name changes, so only its offset needs
    // updating.
    putLe32(out, shifted(archive.endAt) + kEndCentralOffsetAt, shifted(archive.centralAt));
    return out;
}

std::vector<std::string> listBsnesArchive(Bytes file) {
    std::vector<std::string> names;
    for (const ArchiveEntry& entry : readBsnesArchive(file).entries)
        names.push_back(labelOf(entry));
    return names;
}

namespace {

// The CRC is checked here, so a damaged entry is refused when it is unpacked rather than when it
// is written back.
Unpacked unpackChosen(Bytes file, BsnesArchive archive, std::size_t chosen) {
    const Bytes data = archiveEntryData(file, archive.entries[chosen]);
    return Unpacked{std::vector<std::uint8_t>(data.begin(), data.end()),
                    ArchiveLayout{std::vector<std::uint8_t>(file.begin(), file.end()),
                                  std::move(archive), chosen}};
}

}  // namespace

Unpacked unpackBsnesArchive(Bytes file) {
    BsnesArchive archive = readBsnesArchive(file);
    // Zero states are refused here as well as several.
    if (archive.entries.size() != 1) {
        throw StateFormatError("it is a bsnes state archive of " +
                               std::to_string(archive.entries.size()) +
                               " states, and none was chosen");
    }
    return unpackChosen(file, std::move(archive), 0);
}

Unpacked unpackBsnesArchiveEntry(Bytes file, std::string_view name) {
    BsnesArchive archive = readBsnesArchive(file);
    for (std::size_t i = 0; i < archive.entries.size(); ++i) {
        // The name is matched without ".bst", the same form listBsnesArchive gives.
        if (labelOf(archive.entries[i]) == name) return unpackChosen(file, std::move(archive), i);
    }
    throw StateFormatError("it is a bsnes state archive that no longer holds the state " +
                           quotedName(name));
}

std::vector<std::uint8_t> packBsnesArchive(const std::any& layout, const PatchedData& data,
                                           std::size_t /*expected*/) {
    // A layout not made by unpackChosen makes std::any_cast throw std::bad_any_cast.
    const auto& kept = std::any_cast<const ArchiveLayout&>(layout);
    const ArchiveEntry& entry = kept.archive.entries[kept.entry];
    // The state file inside comes whole from its own pack.
    if (data.patch.empty()) return archiveWithEntry(kept.file, kept.archive, entry, data.data);
    // The patch is written at data.at into a copy of the decoded state, leaving data itself
    // untouched.
    std::vector<std::uint8_t> patched(data.data.begin(), data.data.end());
    std::copy(data.patch.begin(), data.patch.end(),
              patched.begin() + static_cast<std::ptrdiff_t>(data.at));
    return archiveWithEntry(kept.file, kept.archive, entry, patched);
}

}  // namespace brindlemoor::formats
