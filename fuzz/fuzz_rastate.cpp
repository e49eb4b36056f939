// The format layer on RetroArch's RASTATE container and the core data in it: decoding never
// crashes, and a decoded state saves and decodes again to the same block. The input is a plain
// state with one long zero run left out (see plainState).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz/StateFormatRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> state =
        brindlemoor::fuzzing::plainState(data, size, std::string_view("RASTATE", 7));
    brindlemoor::fuzzing::checkRoundTrip(state);
    return 0;
}
