// The format layer on gzip-compressed states (Snes9x, Mednafen): decoding never crashes, and a
// decoded state saves and decodes again to the same block.
// The input is the file itself, its first bytes set to the container's magic.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz/StateFormatRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    if (!file.empty()) std::memcpy(file.data(), "\x1F\x8B", std::min<std::size_t>(2, size));
    brindlemoor::fuzzing::checkRoundTrip(file);
    return 0;
}
