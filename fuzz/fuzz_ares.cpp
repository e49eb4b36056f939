// The format layer on ares's raw serializer: decoding never crashes, and a
// decoded state saves and decodes again to the same block. The synchronize
// byte is kept, so the version text and the size decide what is read.
// The input is a plain state with one long zero run left out (see plainState).
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/StateFormatRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> state =
        brindlemoor::fuzzing::plainState(data, size, std::string_view("BST1\x01", 5));
    brindlemoor::fuzzing::checkRoundTrip(state);
    return 0;
}
