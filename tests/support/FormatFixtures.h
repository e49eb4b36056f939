#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "party/BlockCodec.h"
#include "tests/support/RealStates.h"

// The real states in tests/data/states, and an unpacking of their containers
// written apart from the format layer, so a test checks the layer's output
// against something it did not make.
namespace brindlemoor::testing {

using ByteVector = std::vector<std::uint8_t>;

// The bytes of tests/data/states/<name>.
ByteVector readStateFixture(const std::string& name);

// The marker our test cartridge writes at WRAM 0x99D3 (marker(1) in
// rom/wramtest_common.py), and the edited one it knows too (marker(2)).
BlockBytes cartridgeMarker(int version);

// zlib's own inflate of one whole gzip member (the CRC checked by zlib).
ByteVector gunzipIndependently(const ByteVector& file);
// The RZIP chunks walked and each inflated; the chunk sizes must be at most
// the header's chunk size and add up to its total.
ByteVector unrzipIndependently(const ByteVector& file);
// The innermost data of a file: unpacked when its container is a
// compression (containerOf), else the file itself.
ByteVector innermost(const ByteVector& file);

// zlib's deflate, gzip-wrapped, level 6.
ByteVector gzipIndependently(const ByteVector& data);

ByteVector le32(std::uint32_t value);
void putLe32(ByteVector& bytes, std::size_t at, std::uint32_t value);
ByteVector bytesOf(const std::string& text);

}  // namespace brindlemoor::testing

namespace brindlemoor::testing {

// The data of a RetroArch state's first chunk (MEM in every fixture).
ByteVector firstChunkOf(const ByteVector& rastate);

struct RastateChunk {
    std::string id;  // 4 characters
    ByteVector data;
};
// A RASTATE container of these chunks, each padded to 8 bytes, then END.
ByteVector rastateOf(const std::vector<RastateChunk>& chunks);

// An RZIP file of `data` in chunks of `chunkSize`, each packed by zlib.
ByteVector rzipOf(const ByteVector& data, std::uint32_t chunkSize);

}  // namespace brindlemoor::testing
