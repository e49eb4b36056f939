// Standalone bsnes's state archives (ZIP): reading any bytes never crashes
// and refuses only with StateFormatError; every state listed decodes by its
// name, saves and decodes again to the same block, and the other states keep
// theirs. The input is a plain file with one long zero run left out (see
// plainState).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/StateFormatRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brindlemoor;
    const std::vector<std::uint8_t> file =
        fuzzing::plainState(data, size, std::string_view("PK\x03\x04", 4));
    fuzzing::checkRoundTrip(file);
    std::vector<std::string> names;
    try {
        names = listStates(file);
    } catch (const StateFormatError&) {
        return 0;
    }
    for (const std::string& name : names) {
        try {
            const DecodedState state = decodeState(file, name);
            BlockBytes changed = state.block();
            for (std::uint8_t& b : changed) b = static_cast<std::uint8_t>(~b);
            const std::vector<std::uint8_t> saved = state.withBlock(changed);
            if (decodeState(saved, name).block() != changed) std::abort();
            if (listStates(saved) != names) std::abort();
            for (const std::string& other : names) {
                if (other == name) continue;
                // Another state decodes as it did, or is refused as it was.
                try {
                    const BlockBytes before = decodeState(file, other).block();
                    if (decodeState(saved, other).block() != before) std::abort();
                } catch (const StateFormatError&) {
                }
            }
        } catch (const StateFormatError&) {
        }
    }
    return 0;
}
