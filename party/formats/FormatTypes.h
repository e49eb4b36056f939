#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// What every decoder shares: the error it throws and the size it stops at.
// The decoders include this, never StateFormat.h, so the format layer's
// includes run one way: StateFormat -> decoders -> this.
namespace brindlemoor {

// The largest file, and the largest decompressed data, that is decoded. A
// save state of any emulator read here is well under 2 MiB.
inline constexpr std::size_t kMaxDecodedSize = 64u << 20;

// A file the format layer refuses. what() is a clause about the file, as in
// "it is a Snes9x snapshot of version 13, which this editor does not read".
class StateFormatError : public std::runtime_error {
  public:
    explicit StateFormatError(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace brindlemoor
