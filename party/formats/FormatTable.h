#pragma once

#include <any>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "party/formats/Bytes.h"
#include "party/formats/FormatTypes.h"

// Every format a file, or the data inside one, may be: one row each in
// FormatTable.cpp, with the bytes that recognise it, what it may hold and the
// decoder's functions. StateFormat.cpp walks the rows.
namespace brindlemoor::formats {

enum class FormatId : unsigned {
    Gzip,
    Rzip,
    Rastate,
    Snes9x,
    Mednafen,
    Bsnes,
    BsnesStateFile,
    Mesen,
    Ares,
    Higan,
    Zstandard,
    Zip,  // standalone bsnes's archive of state files; any other ZIP is refused
    Xz,
    Bzip2,
};

// A set of formats: what a container may hold.
using FormatIds = std::uint32_t;

constexpr FormatIds anyOf(std::initializer_list<FormatId> ids) {
    FormatIds set = 0;
    for (const FormatId id : ids) set |= FormatIds{1} << static_cast<unsigned>(id);
    return set;
}

// One row. Each has exactly one role, told by which of unpack, frame,
// findWram and refusal it sets; FormatTable.cpp checks the rows when it
// compiles. A file's outermost format may be any row.
struct Format {
    FormatId id;
    std::string_view magic;                 // the first bytes
    bool (*confirm)(Bytes head) = nullptr;  // a further look, when the magic is short

    // A compression layer: the data unpacked whole, and packed again on a
    // save with the layout unpack kept. `suffix` ends the description.
    Unpacked (*unpack)(Bytes file) = nullptr;
    std::vector<std::uint8_t> (*pack)(const std::any& layout, const PatchedData& data,
                                      std::size_t expected) = nullptr;
    // What pack gave, proven to unpack to the data it was packed from
    // (unpacking only what pack compressed anew): the layout unpack would
    // keep for it. Throws StateFormatError when it doesn't.
    std::any (*check)(Bytes packed, const std::any& layout, const PatchedData& data) = nullptr;
    std::string_view suffix{};  // ", gzip-compressed"

    // A container read in place: where in it the data it holds lies.
    // `prefix` starts the description.
    InnerRun (*frame)(Bytes data) = nullptr;
    std::string_view prefix{};  // "a RetroArch state holding "

    // For both kinds of container: what may lie inside, and the clause for
    // anything else.
    FormatIds holds = 0;
    std::string_view unknownInside{};

    // A compression layer that reads the data inside it itself, rather than
    // by the row its first bytes match: a layout no magic tells (Mesen's
    // entries), or a serializer read in its own way (bsnes's, inside a state
    // file, whose version a bare one doesn't share). What it `holds` is
    // still checked first.
    WramPlace (*findWramInside)(Bytes data) = nullptr;

    // A compression layer that holds several states, one chosen by name:
    // their names in its order, and the unpack of the one named. Its unpack
    // takes the only state, and refuses to choose among several.
    std::vector<std::string> (*list)(Bytes file) = nullptr;
    Unpacked (*unpackEntry)(Bytes file, std::string_view name) = nullptr;

    // An emulator's own layout: where WRAM lies in it.
    WramPlace (*findWram)(Bytes payload) = nullptr;

    // Something plainly not a save state, refused with this clause.
    std::string_view refusal{};

    constexpr bool mayHold(FormatId inner) const { return (holds & anyOf({inner})) != 0; }
};

std::span<const Format> formatTable();

}  // namespace brindlemoor::formats
