#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "party/formats/BsnesArchive.h"
#include "party/formats/Mesen.h"
#include "party/formats/Rzip.h"
#include "party/formats/StateFormat.h"

namespace brindlemoor {

// What decodeState peeled: at most one compression layer (or a state file
// around bsnes's run-length code, or an archive of those, or Mesen's packing),
// and the innermost data as one run of bytes with the block somewhere in it.
// The chunks, sections and headers inside stay in `data` untouched, so a save
// changes nothing but the block and packs the data the way it came.
class DecodedState::Layers {
  public:
    enum class Container { Plain, Gzip, Rzip, BsnesStateFile, BsnesArchive, Mesen };

    Container container = Container::Plain;
    std::string description;
    std::vector<std::uint8_t> data;  // the file itself when Plain
    std::size_t blockOffset = 0;     // in data

    std::size_t packedSize = 0;            // the file's size, which a save's will be near
    std::vector<std::uint8_t> gzipHeader;  // Gzip only
    formats::RzipFile rzipLayout;          // Rzip only; its data is left empty

    // The whole file, for the kinds a save writes again around their data:
    // BsnesStateFile, BsnesArchive and Mesen.
    std::vector<std::uint8_t> file;
    formats::BsnesArchive archive;  // BsnesArchive only
    std::size_t entry = 0;          // the archive's entry that was decoded
    formats::MesenState mesen;      // Mesen only; its data is moved to `data`
};

}  // namespace brindlemoor
