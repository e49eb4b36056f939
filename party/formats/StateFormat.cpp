#include "party/formats/StateFormat.h"

namespace brindlemoor {

// Placeholder until the decoders land: every file is read in place.
bool needsDecoding(std::span<const std::uint8_t>) {
    return false;
}

DecodedState decodeState(std::span<const std::uint8_t>) {
    throw StateFormatError("it is not a save state this editor knows");
}

}  // namespace brindlemoor
