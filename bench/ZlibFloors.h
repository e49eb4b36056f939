#pragma once

// What zlib alone does for a real state (tests/data/states): the floors the
// format benchmarks measure the editor against, and the timing of a command
// beside its floor in the same iteration.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace brindlemoor::bench {

using Bytes = std::vector<std::uint8_t>;

// A state's outer container: Plain is patched in place, the others written
// whole. BsnesStateFile is bsnes's run-length code, BsnesArchive a ZIP of
// such files (its state "Quick/Slot 2" is the one loaded and saved), Mesen
// one zlib stream after a header.
enum class Kind { Plain, Gzip, Rzip, BsnesStateFile, BsnesArchive, Mesen };

// The real states, each with its outer container.
inline constexpr std::pair<const char*, Kind> kRealStates[] = {
    {"snes9x-1.63.000", Kind::Gzip},
    {"mednafen-1.29-snes_faust.mc0", Kind::Gzip},
    {"mednafen-1.29-snes.mc0", Kind::Gzip},
    {"retroarch-1.14-snes9x-rzip.state", Kind::Rzip},
    {"retroarch-1.14-snes9x.state", Kind::Plain},
    {"retroarch-1.14-bsnes-mercury-accuracy.state", Kind::Plain},
    {"retroarch-1.14-bsnes-mercury-balanced.state", Kind::Plain},
    {"retroarch-1.14-bsnes-mercury-performance.state", Kind::Plain},
    {"retroarch-1.14-bsnes-115.state", Kind::Plain},
    {"bsnes-115-slot-1.bst", Kind::BsnesStateFile},
    {"bsnes-115-slots-1-2.bsz", Kind::BsnesArchive},
    {"mesen-2.1.1.mss", Kind::Mesen},
};

// The state of an archive that is loaded and saved; empty for other kinds.
const char* entryOf(Kind kind);

std::uint32_t le32(const Bytes& bytes, std::size_t at);

// The unpacked data of a file that isn't Plain: zlib's inflate of its
// streams, or the decoded serializer of a bsnes state (in an archive, of
// entryOf's).
Bytes unpacked(Kind kind, const Bytes& file);

// The least a load must do beyond reading the file, into out (sized
// beforehand): zlib's inflate of the gzip member, every RZIP chunk or
// Mesen's stream; for bsnes's run-length code, each coded byte read and each
// decoded byte written once (a copy and a fill), after zlib's CRC-32 of the
// entry in an archive.
void inflateFloor(Kind kind, const Bytes& file, Bytes& out);

// The least a save must do before writing the file, into out (sized
// beforehand): deflateFloor for gzip and RZIP, zlib's deflate at level 1 (as
// Mesen packs) of Mesen's entries, and for bsnes states a copy of the file,
// with zlib's CRC-32 of the entry in an archive. Returns the size to write.
std::size_t saveFloor(Kind kind, const Bytes& file, const Bytes& data, Bytes& out);

// zlib's part of a save: deflate the data at level 6, gzip-wrapped or in RZIP
// chunks of chunkSize, into out (sized beforehand). Returns the packed size.
std::size_t deflateFloor(Kind kind, const Bytes& data, std::uint32_t chunkSize, Bytes& out);

// Times the floor and the work in every iteration, the floor first; the
// benchmark's own time is the work's. Counters: floor_ms, and ratio (the
// work's time over the floor's).
void againstFloor(benchmark::State& state, const std::function<void()>& work,
                  const std::function<void()>& floor);

}  // namespace brindlemoor::bench
