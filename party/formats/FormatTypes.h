#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// What every decoder shares: the error it throws, the size it stops at, and
// what it hands back to the walk in StateFormat.cpp. The decoders include
// this, never StateFormat.h, so the format layer's includes run one way:
// StateFormat -> FormatTable -> decoders -> this.
namespace brindlemoor {

// The largest file, and the largest decompressed data, that is decoded. A
// save state of any emulator read here is well under 2 MiB.
inline constexpr std::size_t kMaxDecodedSize = 64u << 20;

// A file the format layer refuses. what() is a clause about the file, as in
// "it is a Snes9x snapshot of version 15, which this editor does not read".
class StateFormatError : public std::runtime_error {
  public:
    explicit StateFormatError(const std::string& reason) : std::runtime_error(reason) {}
};

namespace formats {

// What a compression layer unpacked: the data, and whatever else its pack
// function needs to pack the data the way it came (a header, a chunk size).
struct Unpacked {
    std::vector<std::uint8_t> data;
    std::any layout;
};

// Where a layer read in place (a chunked container) keeps the data it holds.
struct InnerRun {
    std::size_t offset;
    std::size_t size;
};

// Where an emulator's own layout keeps the console's work RAM.
struct WramPlace {
    std::size_t offset;  // of WRAM, in the payload
    std::string what;    // "a Snes9x snapshot", for messages
};

}  // namespace formats
}  // namespace brindlemoor
