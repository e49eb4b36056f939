#pragma once

#include "party/formats/Bytes.h"

// What a file, or the data inside a container, is by its first bytes.
namespace brindlemoor::formats {

enum class Head {
    Unknown,  // ZSNES, and every file that matches nothing below
    Gzip,
    Rzip,
    Rastate,
    Snes9x,
    Mednafen,
    Bsnes,
    BsnesStateFile,  // standalone bsnes, 00 00 22 5A
    Mesen,
    Zstandard,
    Zip,  // a bsnes state archive, or another ZIP that is refused
    Xz,
    Bzip2,
};

Head recogniseHead(Bytes head);

// The clause for an archive that is plainly not a save state, or an empty
// string for every other head.
const char* archiveRefusal(Head head);

}  // namespace brindlemoor::formats
