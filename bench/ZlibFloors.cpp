#include "bench/ZlibFloors.h"

#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace brindlemoor::bench {
namespace {

// One zlib stream of `in`, inflated whole into `out` from outAt.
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

}  // namespace

std::uint32_t le32(const Bytes& bytes, std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

Bytes unpacked(Kind kind, const Bytes& file) {
    // The gzip trailer or the RZIP header gives the unpacked size.
    Bytes data(kind == Kind::Gzip ? le32(file, file.size() - 4) : le32(file, 12));
    inflateFloor(kind, file, data);
    return data;
}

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

std::size_t deflateFloor(Kind kind, const Bytes& data, std::uint32_t chunkSize, Bytes& out) {
    if (kind == Kind::Gzip) {
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        z.next_in = const_cast<Bytef*>(data.data());
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
        const std::size_t size = z.total_out;
        deflateEnd(&z);
        return size;
    }
    std::size_t total = 20;
    for (std::size_t done = 0; done < data.size(); done += chunkSize) {
        const std::size_t n = std::min<std::size_t>(chunkSize, data.size() - done);
        uLongf packedSize = static_cast<uLongf>(out.size() - total - 4);
        if (compress2(out.data() + total + 4, &packedSize, data.data() + done,
                      static_cast<uLong>(n), 6) != Z_OK) {
            std::abort();
        }
        total += 4 + packedSize;
    }
    return total;
}

namespace {

double cpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

void againstFloor(benchmark::State& state, const std::function<void()>& work,
                  const std::function<void()>& floor) {
    using Clock = std::chrono::steady_clock;
    double workSeconds = 0;
    double floorSeconds = 0;
    double workCpu = 0;
    double floorCpu = 0;
    for (auto _ : state) {
        const double cpuStart = cpuSeconds();
        const auto start = Clock::now();
        floor();
        const double cpuMiddle = cpuSeconds();
        const auto middle = Clock::now();
        work();
        const auto end = Clock::now();
        const double cpuEnd = cpuSeconds();
        const double seconds = std::chrono::duration<double>(end - middle).count();
        floorSeconds += std::chrono::duration<double>(middle - start).count();
        workSeconds += seconds;
        floorCpu += cpuMiddle - cpuStart;
        workCpu += cpuEnd - cpuMiddle;
        state.SetIterationTime(seconds);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorSeconds / iterations * 1e3;
    state.counters["ratio"] = workSeconds / floorSeconds;
    state.counters["cpu_ms"] = workCpu / iterations * 1e3;
    state.counters["floor_cpu_ms"] = floorCpu / iterations * 1e3;
    state.counters["cpu_ratio"] = workCpu / floorCpu;
}

const std::filesystem::path& benchFolder() {
    struct Folder {
        Folder() {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "brindlemoor-bench-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) std::abort();
            path = pattern;
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    };
    static const Folder folder;
    return folder.path;
}

}  // namespace brindlemoor::bench
