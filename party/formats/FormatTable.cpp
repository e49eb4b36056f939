// What may sit inside what. Adding a format is a decoder file and a row here
// (README.md has the whole recipe).
#include "party/formats/FormatTable.h"

#include <array>

#include "party/formats/BsnesArchive.h"
#include "party/formats/BsnesStateFile.h"
#include "party/formats/Gzip.h"
#include "party/formats/Mesen.h"
#include "party/formats/Payloads.h"
#include "party/formats/Rzip.h"

namespace brindlemoor::formats {
namespace {

using enum FormatId;

// bzip2's magic is followed by a block size digit, 1 to 9.
constexpr bool hasBzip2Level(Bytes head) {
    return head.size() > 3 && head[3] >= '1' && head[3] <= '9';
}

constexpr std::array kFormats{
    // Compression layers. Snes9x and Mednafen gzip their states; RetroArch
    // packs its own with RZIP.
    Format{.id = Gzip,
           .magic = "\x1F\x8B",
           .unpack = unpackGzip,
           .pack = packGzip,
           .check = checkGzip,
           .suffix = ", gzip-compressed",
           .holds = anyOf({Snes9x, Mednafen}),
           .unknownInside = "it is gzip-compressed, but not a save state this editor knows"},
    Format{.id = Rzip,
           .magic = "#RZIPv",
           .unpack = unpackRzip,
           .pack = packRzip,
           .check = checkPackedRzip,
           .suffix = ", RZIP-compressed",
           .holds = anyOf({Rastate, Snes9x, Bsnes}),
           .unknownInside = "it is RZIP-compressed, but not a save state this editor knows"},
    // Standalone bsnes: an archive of state files (the user picks one), and
    // a state file, whose serializer is run-length coded.
    Format{.id = Zip,
           .magic = "PK\x03\x04",
           .unpack = unpackBsnesArchive,
           .pack = packBsnesArchive,
           .suffix = " of a bsnes state archive",
           .holds = anyOf({BsnesStateFile}),
           .unknownInside = "it is a bsnes state archive holding something else than states",
           .list = listBsnesArchive,
           .unpackEntry = unpackBsnesArchiveEntry},
    Format{.id = BsnesStateFile,
           .magic = std::string_view("\x00\x00\x22\x5A", 4),
           .unpack = unpackBsnesStateFile,
           .pack = packBsnesStateFile,
           .suffix = ", in a bsnes state file",
           .holds = anyOf({Bsnes}),
           .unknownInside = "it is a bsnes state file holding something else than a bsnes state",
           .findWramInside = findBsnesStateFileWram},
    // Mesen 2 packs its entries with zlib, or stores them.
    Format{.id = Mesen,
           .magic = "MSS",
           .unpack = unpackMesen,
           .pack = packMesen,
           .suffix = "",
           .findWramInside = findMesenWram},

    // Containers read in place.
    Format{.id = Rastate,
           .magic = "RASTATE",
           .frame = findRastateCore,
           .prefix = "a RetroArch state holding ",
           .holds = anyOf({Snes9x, Bsnes}),
           .unknownInside = "it is a RetroArch state of a core this editor does not read"},

    // The emulators' own layouts.
    Format{.id = Snes9x, .magic = "#!s9xsnp:", .findWram = findSnes9xWram},
    Format{.id = Mednafen, .magic = "MDFNSVST", .findWram = findMednafenWram},
    // ares and higan share bsnes's magic; their rows come first, told apart
    // by what follows it. higan's header is bsnes v115's lying bare in a
    // file: no container holds that row, so inside one it is read as bsnes.
    Format{.id = Ares, .magic = "BST1", .confirm = isAresSerializer, .findWram = findAresWram},
    Format{.id = Higan, .magic = "BST1", .confirm = isHiganSerializer, .findWram = findHiganWram},
    Format{.id = Bsnes, .magic = "BST1", .findWram = findBsnesWram},

    // Other archives, refused rather than read in place as ZSNES states (a
    // ZIP that is not bsnes's is refused by its unpack).
    Format{.id = Zstandard,
           .magic = "\x28\xB5\x2F\xFD",
           .refusal = "it is a Zstandard archive, not a save state"},
    Format{.id = Xz,
           .magic = std::string_view("\xFD"
                                     "7zXZ\x00",
                                     6),
           .refusal = "it is an xz archive, not a save state"},
    Format{.id = Bzip2,
           .magic = "BZh",
           .confirm = hasBzip2Level,
           .refusal = "it is a bzip2 archive, not a save state"},
};

// The rows are checked as the table compiles, so a new row that breaks the
// walk's assumptions fails the build, not a user's load.
constexpr const Format* row(FormatId id) {
    for (const Format& format : kFormats) {
        if (format.id == id) return &format;
    }
    return nullptr;
}

constexpr bool hasOneRole(const Format& f) {
    const int roles = int{f.unpack != nullptr} + int{f.frame != nullptr} +
                      int{f.findWram != nullptr} + int{!f.refusal.empty()};
    if (roles != 1 || f.magic.empty()) return false;
    // A layer without a check of its own is decoded whole before a save.
    if (f.unpack != nullptr && f.pack == nullptr) return false;
    if (f.frame != nullptr && f.prefix.empty()) return false;
    // Only a compression layer reads its data itself or holds several states.
    if ((f.findWramInside != nullptr || f.list != nullptr) && f.unpack == nullptr) return false;
    if ((f.list == nullptr) != (f.unpackEntry == nullptr)) return false;
    const bool container = f.unpack != nullptr || f.frame != nullptr;
    const bool holds = f.holds != 0;
    return container == (holds || f.findWramInside != nullptr) && holds == !f.unknownInside.empty();
}

// A container holds only formats in the table, never an archive; one read in
// place holds only what is read in place too (nothing is unpacked inside it).
constexpr bool holdsKnownFormats(const Format& f) {
    for (unsigned bit = 0; bit < 32; ++bit) {
        if ((f.holds >> bit & 1) == 0) continue;
        const Format* inner = row(static_cast<FormatId>(bit));
        if (inner == nullptr || !inner->refusal.empty()) return false;
        if (f.frame != nullptr && inner->unpack != nullptr) return false;
    }
    return true;
}

// The first row whose magic matches wins, so a row whose magic starts a later
// row's would hide it, unless its confirm tells the two apart.
constexpr bool magicsAreDistinct() {
    for (auto a = kFormats.begin(); a != kFormats.end(); ++a) {
        for (auto b = a + 1; b != kFormats.end(); ++b) {
            if (a->id == b->id) return false;
            if (b->magic.starts_with(a->magic) && a->confirm == nullptr) return false;
        }
    }
    return true;
}

constexpr bool tableIsSound() {
    for (const Format& format : kFormats) {
        if (!hasOneRole(format) || !holdsKnownFormats(format)) return false;
    }
    return magicsAreDistinct();
}

// UBSan's null check makes a function pointer's comparison with nullptr no
// constant expression, so a sanitized build leaves the check to the plain one.
#ifndef BRINDLEMOOR_SANITIZED_BUILD
static_assert(tableIsSound(), "a row of the format table breaks the rules above");
#endif

}  // namespace

std::span<const Format> formatTable() {
    return kFormats;
}

}  // namespace brindlemoor::formats
