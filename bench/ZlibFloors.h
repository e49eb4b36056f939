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

std::uint32_t le32(const Bytes& bytes, std::size_t at);

// A private folder in the default temporary directory, where the benchmarks
// put their files; made at the first call and removed at exit.
const std::filesystem::path& benchFolder();

// The unpacked data of a gzip or RZIP file: zlib's inflate of its streams.
Bytes unpacked(Kind kind, const Bytes& file);

// zlib's part of a load: inflate the gzip member, or every RZIP chunk, into
// out (sized beforehand).
void inflateFloor(Kind kind, const Bytes& file, Bytes& out);

// zlib's part of a save: deflate the data at level 6, gzip-wrapped or in RZIP
// chunks of chunkSize, into out (sized beforehand). Returns the packed size.
std::size_t deflateFloor(Kind kind, const Bytes& data, std::uint32_t chunkSize, Bytes& out);

// Times the floor and the work in every iteration, the floor first; the
// benchmark's own time is the work's. Counters: floor_ms, ratio (the work's
// wall time over the floor's), and cpu_ratio (the same for the process's CPU
// time, user and system).
void againstFloor(benchmark::State& state, const std::function<void()>& work,
                  const std::function<void()>& floor);

}  // namespace brindlemoor::bench
