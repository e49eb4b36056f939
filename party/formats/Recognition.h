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
    Ares,
    Higan,  // recognised to be refused
    Zstandard,
    Zip,
    Xz,
    Bzip2,
};

Head recogniseHead(Bytes head);

// The clause for an archive that is plainly not a save state, or an empty
// string for every other head.
const char* archiveRefusal(Head head);

}  // namespace brindlemoor::formats
