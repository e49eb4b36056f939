// The format layer on Mesen 2 states: decoding never crashes, and a decoded
// state saves and decodes again to the same block. The input is a plain state
// with one long zero run left out (see plainState), so a stored state's work
// RAM costs the seed nothing.
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/StateFormatRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> state =
        brindlemoor::fuzzing::plainState(data, size, std::string_view("MSS", 3));
    brindlemoor::fuzzing::checkRoundTrip(state);
    return 0;
}
