/*
 * Classifies data by its leading bytes into a Head, testing each signature in a fixed order and
 * returning the first that matches, and gives the refusal clause for the archive kinds that are
 * plainly not save states.
 */
#include "party/formats/Recognition.h"

namespace brindlemoor::formats {

Head recogniseHead(Bytes head) {
    if (startsWith(head, "\x1F\x8B")) return Head::Gzip;
    if (startsWith(head, "#RZIPv")) return Head::Rzip;
    if (startsWith(head, "RASTATE")) return Head::Rastate;
    if (startsWith(head, "#!s9xsnp:")) return Head::Snes9x;
    if (startsWith(head, "MDFNSVST")) return Head::Mednafen;
    if (startsWith(head, "BST1")) return Head::Bsnes;
    // The explicit length keeps the leading zero bytes in the magic, which a bare literal would
    // cut off at the first zero.
    if (startsWith(head, std::string_view("\x00\x00\x22\x5A", 4))) return Head::BsnesStateFile;
    if (startsWith(head, "MSS")) return Head::Mesen;
    if (startsWith(head, "\x28\xB5\x2F\xFD")) return Head::Zstandard;
    if (startsWith(head, "PK\x03\x04")) return Head::Zip;
    // Same here: the trailing zero byte counts only because the length is given.
    if (startsWith(head, std::string_view("\xFD"
                                          "7zXZ\x00",
                                          6)))
        return Head::Xz;
    // Three letters alone aren't enough: the fourth byte must also be a digit from 1 to 9, and the
    // size test keeps head[3] in range.
    if (startsWith(head, "BZh") && head.size() > 3 && head[3] >= '1' && head[3] <= '9') {
        return Head::Bzip2;
    }
    return Head::Unknown;
}

const char* archiveRefusal(Head head) {
    switch (head) {
        case Head::Zstandard:
            return "it is a Zstandard archive, not a save state";
        case Head::Xz:
            return "it is an xz archive, not a save state";
        case Head::Bzip2:
            return "it is a bzip2 archive, not a save state";
        // Zip, Gzip and every other head get the empty string.
        default:
            return "";
    }
}

}  // namespace brindlemoor::formats
