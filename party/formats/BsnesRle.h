#pragma once

#include <cstdint>
#include <vector>

#include "party/formats/Bytes.h"

// bsnes's run-length code for the serializer of its state files: a u64 LE
// decoded size, then packets. A byte n < 128 is followed by n + 1 literal
// bytes; a byte n >= 128 by one byte that repeats (n & 127) + 4 times.
namespace brindlemoor::formats {

// The decoded bytes. Throws StateFormatError unless the packets decode to
// exactly the size, use every coded byte and stay within kMaxDecodedSize.
std::vector<std::uint8_t> decodeBsnesRle(Bytes coded);

// Appends to `out` the code of `decoded` with `patch` in place of the bytes
// at `at`, made from the code it was decoded from: the packets before and
// after the patched bytes are kept byte for byte, only those that hold
// patched bytes are coded anew.
void recodeBsnesRle(Bytes coded, Bytes decoded, std::size_t at, Bytes patch,
                    std::vector<std::uint8_t>& out);

}  // namespace brindlemoor::formats
