#pragma once

#include <cstddef>
#include <string>

#include "party/formats/Bytes.h"

// The emulators' own state layouts, each found inside a payload that has
// already been unpacked. Each returns where WRAM starts in the payload, or
// throws StateFormatError saying what the payload is and why it isn't read.
namespace brindlemoor::formats {

struct WramPlace {
    std::size_t offset;  // of WRAM, in the payload
    std::string what;    // "a Snes9x snapshot", for messages
};

// "#!s9xsnp:0012": the RAM block.
WramPlace findSnes9xWram(Bytes payload);

// "MDFNSVST": section SNES, variable WRAM (snes_faust) or section DATA,
// variable OmniCat (snes).
WramPlace findMednafenWram(Bytes payload);

// "BST1": the bsnes-mercury serializer version 27 or bsnes v115's.
WramPlace findBsnesWram(Bytes payload);

// The serializer decoded from a standalone bsnes state file: bsnes v115's,
// version text "115" or "115.1".
WramPlace findBsnesStateFileWram(Bytes serializer);

// "RASTATE": the MEM chunk holding one of the payloads above.
WramPlace findRastateWram(Bytes file);

}  // namespace brindlemoor::formats
