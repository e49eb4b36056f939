#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "party/BlockCodec.h"
#include "party/formats/FormatTypes.h"

namespace brindlemoor {

// How many bytes at the start of a file decide how it is read. A ZSNES state
// and every file whose first bytes match no known format are read and written
// in place at kBlockOffset; nothing but these first bytes is examined.
inline constexpr std::size_t kFormatHeadSize = 32;

// Whether a file that starts with these bytes (fewer if the file is shorter)
// must go through decodeState: another emulator's state, a container, or an
// archive that decodeState refuses. False for ZSNES states and unknown files.
bool needsDecoding(std::span<const std::uint8_t> head);

// A state decoded down to the innermost data that holds the console's WRAM.
class DecodedState {
  public:
    class Layers;  // the decoders' own record of the layers they peeled

    explicit DecodedState(std::shared_ptr<const Layers> layers);

    // What the file is, for messages: "a Snes9x snapshot, gzip-compressed".
    const std::string& description() const;

    // True when the block lies among the file's own bytes (nothing
    // compressed): a save then patches 384 bytes at blockFileOffset() in place.
    bool inPlace() const;
    std::size_t blockFileOffset() const;

    // The 384 bytes of the block as the state holds them.
    BlockBytes block() const;

    // The whole file again, in the same container kind, with only the block
    // changed in the innermost data. Every other byte, chunk and header field
    // is kept. The same input gives the same bytes.
    std::vector<std::uint8_t> withBlock(const BlockBytes& block) const;

    // The state `file` holds, where file should be what withBlock(block)
    // gave. Its compression layer is proven to unpack to this data with the
    // block (only what was packed anew is unpacked again), and the data is
    // read again as a state. Throws StateFormatError when the file is not
    // that state; the caller still compares what it describes.
    DecodedState checkedWithBlock(std::span<const std::uint8_t> file,
                                  const BlockBytes& block) const;

  private:
    std::shared_ptr<const Layers> layers_;
};

// Decodes a whole file for which needsDecoding() is true. Throws
// StateFormatError when the file is a container or format that is not read
// here (another archive, an unknown version or profile, a truncated or
// corrupt container, a size that fits no layout): it never guesses.
DecodedState decodeState(std::span<const std::uint8_t> file);
// The same, taking over the bytes rather than copying a plain state.
DecodedState decodeState(std::vector<std::uint8_t>&& file);

// The states a file holds when it is an archive of several (standalone
// bsnes's .bsz), by the names the user chooses from ("Quick/Slot 1"), in the
// archive's order. Empty for a file that is one state. Throws
// StateFormatError for an archive decodeState would refuse.
std::vector<std::string> listStates(std::span<const std::uint8_t> file);

// decodeState of the state named `entry` (a name listStates gave) inside an
// archive; the empty name for a file that is one state. An archive of one
// state decodes without a name; one of several refuses, as it would have to
// guess.
DecodedState decodeState(std::span<const std::uint8_t> file, const std::string& entry);
DecodedState decodeState(std::vector<std::uint8_t>&& file, const std::string& entry);

}  // namespace brindlemoor
