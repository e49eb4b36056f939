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

namespace brindlemoor {
class DecodedState::Layers {};
DecodedState::DecodedState(std::shared_ptr<const Layers> layers) : layers_(std::move(layers)) {}
const std::string& DecodedState::description() const {
    static const std::string none;
    return none;
}
bool DecodedState::inPlace() const {
    return true;
}
std::size_t DecodedState::blockFileOffset() const {
    return 0;
}
BlockBytes DecodedState::block() const {
    return {};
}
std::vector<std::uint8_t> DecodedState::withBlock(const BlockBytes&) const {
    return {};
}
}  // namespace brindlemoor
