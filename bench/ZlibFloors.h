#pragma once

// What zlib alone does for a real state (tests/data/states): the floors the
// format benchmarks measure the editor against, and the timing of a command
// beside its floor in the same iteration.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "tests/support/RealStates.h"

namespace brindlemoor::bench {

using Bytes = std::vector<std::uint8_t>;

// The real states come from the tests' manifest (tests/data/states), each
// with its outer container.
using testing::Container;
using testing::realStatePath;
using testing::realStates;
using Kind = Container;

// The state of an archive that is loaded and saved ("Quick/Slot 2"); empty
// for other kinds.
const char* entryOf(Kind kind);

// The real states the benchmarks measure: the manifest's, and its archives.
std::vector<testing::RealState> benchStates();

std::uint32_t le32(const Bytes& bytes, std::size_t at);

// A private folder in the default temporary directory, where the benchmarks
// put their files; made at the first call and removed at exit.
const std::filesystem::path& benchFolder();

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

// zlib's part of a save: deflate the data at level 6, gzip-wrapped or in RZIP
// chunks of chunkSize, into out (sized beforehand). Returns the packed size.
std::size_t deflateFloor(Kind kind, const Bytes& data, std::uint32_t chunkSize, Bytes& out);

// The least a save must do before writing the file, into out (sized
// beforehand): deflateFloor for gzip and RZIP, zlib's deflate at level 1 (as
// Mesen packs) of Mesen's entries, and for bsnes states a copy of the file,
// with zlib's CRC-32 of the entry in an archive. Returns the size to write.
std::size_t saveFloor(Kind kind, const Bytes& file, const Bytes& data, Bytes& out);

// Times the floor and the work in every iteration, the floor first; the
// benchmark's own time is the work's. Counters: floor_ms, ratio (the work's
// wall time over the floor's), and cpu_ratio (the same for the process's CPU
// time, user and system).
void againstFloor(benchmark::State& state, const std::function<void()>& work,
                  const std::function<void()>& floor);

}  // namespace brindlemoor::bench
