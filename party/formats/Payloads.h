#pragma once

#include "party/formats/Bytes.h"
#include "party/formats/FormatTypes.h"

// The emulators' own state layouts, each found inside a payload that has
// already been unpacked. Each returns where WRAM starts in the payload, or
// throws StateFormatError saying what the payload is and why it isn't read.
namespace brindlemoor::formats {

// "#!s9xsnp:0010" to "#!s9xsnp:0014": the RAM block.
WramPlace findSnes9xWram(Bytes payload);

// "MDFNSVST": section SNES, variable WRAM (snes_faust) or section DATA,
// variable OmniCat (snes).
WramPlace findMednafenWram(Bytes payload);

// "BST1": the bsnes-mercury serializer version 27 or bsnes v115's.
WramPlace findBsnesWram(Bytes payload);

// The serializer decoded from a standalone bsnes state file: bsnes v115's,
// version text "115" or "115.1" (a bare one of "115" is not read).
WramPlace findBsnesStateFileWram(Bytes serializer);

// "BST1", a byte and version text at offset 5: ares's raw serializer, read
// for the versions we have real states of.
bool isAresSerializer(Bytes head);
WramPlace findAresWram(Bytes payload);

// "BST1", a u32 and version text "115" at offset 8 lying bare in a file:
// higan's state, which is refused.
bool isHiganSerializer(Bytes head);
[[noreturn]] WramPlace findHiganWram(Bytes payload);

// "RASTATE": the MEM chunk, which holds the core's own state (one of the
// payloads above) in place.
InnerRun findRastateCore(Bytes file);

}  // namespace brindlemoor::formats
