#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "party/BlockCodec.h"
#include "party/formats/StateFormat.h"

namespace brindlemoor {

// A state file read whole through the format layer: its bytes and what they
// decoded to. Both empty for a file read in place at the block's offset (a
// ZSNES state), which is never read whole.
struct StateContent {
    std::vector<std::uint8_t> bytes;
    std::optional<DecodedState> decoded;
};

// What a Load of a state leaves for the next Save to it, and each Save for
// the one after: the window keeps one of these and nothing else about the
// file. Only LoadState and SaveState (party/StateFile.h) change it.
struct OpenState {
    // The file Save writes to, as the user named it: empty until a Load
    // succeeds. The file dialog starts from it.
    std::string FileName;

    // The state chosen inside an archive of several (a name ListStates
    // gave): Save writes that one, and the content below is its own. Empty
    // for every other file.
    std::string entry;

    // The block as the last Load read it or the last Save wrote it, before
    // the window normalised anything: Save asks before it replaces another.
    BlockBytes diskBlock{};

    // The file as last seen: when it still holds exactly these bytes, Save
    // decodes nothing.
    StateContent content;
};

}  // namespace brindlemoor
