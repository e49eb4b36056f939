// The format layer on one kind of state, the target's line in targets.tsv
// saying which: decoding never crashes, and a decoded state saves and decodes
// again to the same block. BRINDLEMOOR_FUZZ_MAGIC (hex) is written over the
// input's first bytes, so the fuzzer stays with the format; with
// BRINDLEMOOR_FUZZ_PLAIN the input is a plain state with one long zero run
// left out (see plainState), else the file itself.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/StateFormatRoundTrip.h"

#if !defined(BRINDLEMOOR_FUZZ_MAGIC) || !defined(BRINDLEMOOR_FUZZ_PLAIN)
#error "a format fuzzer is built from its line in fuzz/targets.tsv"
#endif

namespace {

std::string fromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string magic = fromHex(BRINDLEMOOR_FUZZ_MAGIC);
    if (BRINDLEMOOR_FUZZ_PLAIN) {
        brindlemoor::fuzzing::checkRoundTrip(brindlemoor::fuzzing::plainState(data, size, magic));
    } else {
        std::vector<std::uint8_t> file(data, data + size);
        std::copy_n(magic.begin(), std::min(magic.size(), file.size()), file.begin());
        brindlemoor::fuzzing::checkRoundTrip(file);
    }
    return 0;
}
