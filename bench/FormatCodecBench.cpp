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

#include "party/formats/StateFormat.h"

namespace {

using namespace brindlemoor;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

enum class Kind { Plain, Gzip, Rzip };

const std::pair<const char*, Kind> kFixtures[] = {
    {"snes9x-1.63.000", Kind::Gzip},
    {"mednafen-1.29-snes_faust.mc0", Kind::Gzip},
    {"mednafen-1.29-snes.mc0", Kind::Gzip},
    {"retroarch-1.14-snes9x-rzip.state", Kind::Rzip},
    {"retroarch-1.14-snes9x.state", Kind::Plain},
    {"retroarch-1.14-bsnes-mercury-accuracy.state", Kind::Plain},
    {"retroarch-1.14-bsnes-mercury-balanced.state", Kind::Plain},
    {"retroarch-1.14-bsnes-mercury-performance.state", Kind::Plain},
    {"retroarch-1.14-bsnes-115.state", Kind::Plain},
};

Bytes readFixture(const std::string& name) {
    std::ifstream in(std::string(BRINDLEMOOR_STATES_DIR) + "/" + name, std::ios::binary);
    if (!in) std::abort();
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t le32(const Bytes& b, std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, b.data() + at, 4);
    return value;
}

// One zlib stream of `in`, inflated whole into `out`.
void inflateInto(const std::uint8_t* in, std::size_t size, Bytes& out, std::size_t outAt,
                 int windowBits) {
    z_stream z{};
    inflateInit2(&z, windowBits);
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data() + outAt;
    z.avail_out = static_cast<uInt>(out.size() - outAt);
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    inflateEnd(&z);
}

// What zlib alone does to load the file: inflate every stream in it.
void inflateFloor(Kind kind, const Bytes& file, Bytes& out) {
    if (kind == Kind::Gzip) {
        inflateInto(file.data(), file.size(), out, 0, 15 + 16);
        return;
    }
    const std::uint32_t chunkSize = le32(file, 8);
    std::size_t at = 20;
    for (std::size_t done = 0; at < file.size(); done += chunkSize) {
        const std::uint32_t packed = le32(file, at);
        inflateInto(file.data() + at + 4, packed, out, done, 15);
        at += 4 + packed;
    }
}

// What zlib alone does to save it: deflate the data at level 6, gzip-wrapped
// or in RZIP's chunks of 131,072 bytes.
void deflateFloor(Kind kind, const Bytes& data, Bytes& out) {
    if (kind == Kind::Gzip) {
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        z.next_in = const_cast<Bytef*>(data.data());
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
        deflateEnd(&z);
        return;
    }
    for (std::size_t done = 0; done < data.size(); done += 131072) {
        const std::size_t n = std::min<std::size_t>(131072, data.size() - done);
        uLongf packedSize = static_cast<uLongf>(out.size());
        if (compress2(out.data(), &packedSize, data.data() + done, static_cast<uLong>(n), 6) !=
            Z_OK) {
            std::abort();
        }
    }
}

// Times `work` and `floor` in every iteration; the benchmark's own time is the
// work's alone.
void againstFloor(benchmark::State& state, const std::function<void()>& work,
                  const std::function<void()>& floor) {
    double workSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        floor();
        const auto middle = Clock::now();
        work();
        const auto end = Clock::now();
        const double seconds = std::chrono::duration<double>(end - middle).count();
        floorSeconds += std::chrono::duration<double>(middle - start).count();
        workSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorSeconds / iterations * 1e3;
    state.counters["ratio"] = workSeconds / floorSeconds;
}

struct Case {
    Kind kind;
    Bytes file;
    Bytes data;     // the unpacked data, as decodeState holds it
    Bytes scratch;  // the floors' output, made beforehand
};

Case makeCase(const char* name, Kind kind) {
    Case c{kind, readFixture(name), {}, {}};
    c.data = kind == Kind::Plain ? c.file : Bytes{};
    if (kind != Kind::Plain) {
        // The floor's unpacked size; the gzip trailer or RZIP header says it.
        const std::size_t size =
            kind == Kind::Gzip ? le32(c.file, c.file.size() - 4) : le32(c.file, 12);
        c.data.resize(size);
        inflateFloor(kind, c.file, c.data);
    }
    c.scratch.resize(compressBound(static_cast<uLong>(c.data.size())) + 64);
    return c;
}

void BM_Load(benchmark::State& state, const Case& c) {
    Bytes out(c.data.size());
    againstFloor(
        state, [&] { benchmark::DoNotOptimize(decodeState(c.file)); },
        [&] {
            if (c.kind == Kind::Plain) {
                std::memcpy(out.data(), c.file.data(), c.file.size());
            } else {
                inflateFloor(c.kind, c.file, out);
            }
            benchmark::DoNotOptimize(out.data());
        });
}

void BM_Save(benchmark::State& state, const Case& c) {
    const DecodedState decoded = decodeState(c.file);
    BlockBytes block = decoded.block();
    block[0] ^= 0xFF;
    Bytes out(c.scratch.size());
    againstFloor(
        state, [&] { benchmark::DoNotOptimize(decoded.withBlock(block)); },
        [&] {
            if (c.kind == Kind::Plain) {
                std::memcpy(out.data(), c.file.data(), c.file.size());
            } else {
                deflateFloor(c.kind, c.data, out);
            }
            benchmark::DoNotOptimize(out.data());
        });
}

const bool kRegistered = [] {
    static std::vector<Case> cases;
    cases.reserve(std::size(kFixtures));
    for (const auto& [name, kind] : kFixtures) {
        cases.push_back(makeCase(name, kind));
        const Case& c = cases.back();
        benchmark::RegisterBenchmark((std::string("Load/") + name).c_str(), BM_Load, c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Save/") + name).c_str(), BM_Save, c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
