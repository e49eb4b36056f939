#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "party/formats/Bytes.h"
#include "party/formats/FormatTypes.h"

// Standalone bsnes keeps a game's states in one ZIP (.bsz) of stored
// entries, each a state file: "Quick/Slot 1.bst", "Quick/Undo.bst" and so on.
// It writes the local headers back to back, then the central directory and
// its end record; that is the only layout read here.
namespace brindlemoor::formats {

struct ArchiveEntry {
    std::string name;          // as stored, "Quick/Slot 1.bst"
    std::size_t headerAt = 0;  // its local header
    std::size_t dataAt = 0;    // its data, stored
    std::size_t size = 0;
    std::uint32_t crc = 0;      // as the headers give it
    std::size_t centralAt = 0;  // its central directory record
};

struct BsnesArchive {
    std::vector<ArchiveEntry> entries;  // in the archive's order
    std::size_t centralAt = 0;          // the central directory
    std::size_t endAt = 0;              // its end record
};

// The entries. Throws StateFormatError for any other ZIP (a compressed entry,
// a name that isn't a state file, data descriptors, another layout) and for
// a cut or damaged one.
BsnesArchive readBsnesArchive(Bytes file);

// The entry's data, once its CRC-32 is checked.
Bytes archiveEntryData(Bytes file, const ArchiveEntry& entry);

// The archive again with `data` as the entry's content: that entry's CRC-32
// and sizes change, and the offsets of what follows it; every other byte is
// kept.
std::vector<std::uint8_t> archiveWithEntry(Bytes file, const BsnesArchive& archive,
                                           const ArchiveEntry& entry, Bytes data);

// As a row of the format table. The user chooses a state by its name
// without ".bst" ("Quick/Slot 1"); the list is in the archive's order.
std::vector<std::string> listBsnesArchive(Bytes file);
// The archive's only state; one of several is refused rather than guessed.
Unpacked unpackBsnesArchive(Bytes file);
Unpacked unpackBsnesArchiveEntry(Bytes file, std::string_view name);
// The layout is the archive, its entries and the chosen one.
std::vector<std::uint8_t> packBsnesArchive(const std::any& layout, const PatchedData& data,
                                           std::size_t expected);

}  // namespace brindlemoor::formats
