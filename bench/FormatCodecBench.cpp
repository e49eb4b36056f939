// The format layer on each real state (tests/data/states): decodeState and
// withBlock against zlib doing only its own part on the same data, timed in
// the same iteration. A compressed state's floor is zlib's inflate of the
// file (load) and deflate at level 6 of the unpacked data (save), into buffers
// made beforehand; a plain state's floor is one copy of the file. The
// "ratio" counter is the layer's time over its floor's.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/ZlibFloors.h"
#include "party/formats/StateFormat.h"

namespace {

using namespace brindlemoor;
using namespace brindlemoor::bench;
Bytes readFixture(const std::string& name) {
    std::ifstream in(realStatePath(name), std::ios::binary);
    if (!in) std::abort();
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct Case {
    Container kind;
    Bytes file;
    Bytes data;     // the unpacked data, as decodeState holds it
    Bytes scratch;  // the floors' output, made beforehand
};

Case makeCase(const std::string& name, Container kind) {
    Case c{kind, readFixture(name), {}, {}};
    c.data = kind == Container::Plain ? c.file : unpacked(kind, c.file);
    c.scratch.resize(compressBound(static_cast<uLong>(c.data.size())) + 64 + c.file.size());
    return c;
}

void BM_Load(benchmark::State& state, const Case& c) {
    Bytes out(c.data.size());
    againstFloor(
        state, [&] { benchmark::DoNotOptimize(decodeState(c.file, entryOf(c.kind))); },
        [&] {
            if (c.kind == Container::Plain) {
                std::memcpy(out.data(), c.file.data(), c.file.size());
            } else {
                inflateFloor(c.kind, c.file, out);
            }
            benchmark::DoNotOptimize(out.data());
        });
}

void BM_Save(benchmark::State& state, const Case& c) {
    const DecodedState decoded = decodeState(c.file, entryOf(c.kind));
    BlockBytes block = decoded.block();
    block[0] ^= 0xFF;
    Bytes out(c.scratch.size());
    againstFloor(
        state, [&] { benchmark::DoNotOptimize(decoded.withBlock(block)); },
        [&] {
            if (c.kind == Container::Plain) {
                std::memcpy(out.data(), c.file.data(), c.file.size());
            } else {
                saveFloor(c.kind, c.file, c.data, out);
            }
            benchmark::DoNotOptimize(out.data());
        });
}

const bool kRegistered = [] {
    static std::vector<Case> cases;
    const std::vector<testing::RealState> states = benchStates();
    cases.reserve(states.size());
    for (const testing::RealState& real : states) {
        const std::string& name = real.file;
        cases.push_back(makeCase(name, real.container()));
        const Case& c = cases.back();
        benchmark::RegisterBenchmark(("Load/" + name).c_str(), BM_Load, c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Save/" + name).c_str(), BM_Save, c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
