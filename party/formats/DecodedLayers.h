#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "party/formats/StateFormat.h"

namespace brindlemoor {

namespace formats {
struct Format;
}

// What decodeState peeled: the compression layers, and the innermost data as
// one run of bytes with the block somewhere in it. The chunks, sections and
// headers inside stay in `data` untouched, so a save changes nothing but the
// block and packs the data the way it came.
class DecodedState::Layers {
  public:
    // One compression layer, and what packs the data inside it again.
    struct Packing {
        const formats::Format* format;
        std::any layout;         // what its unpack kept for its pack
        std::size_t packedSize;  // of the bytes it unpacked, which a save's will be near
    };

    std::vector<Packing> packings;  // outside in; none when the file is the data itself
    std::string description;
    // The innermost data, shared with the states that saves made from this
    // one: they differ only in the block, which each keeps in `block`. The
    // block's bytes in `data` are those of whichever state was read last, so
    // a state reads its data with its own block over it (PatchedData), and
    // only readData reads `data` as it lies, right after putting its block
    // there. A save thus never copies a state of a few MiB to change 384 bytes.
    std::shared_ptr<std::vector<std::uint8_t>> data;
    std::size_t blockOffset = 0;  // in data
    BlockBytes block{};
};

}  // namespace brindlemoor
