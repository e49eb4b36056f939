/*
 * Gives the benchmarks their floors: the least zlib or copy work a load or save of each state kind
 * needs, timed by againstFloor beside the real command. unpacked and inflateFloor find each kind's
 * compressed streams or run-length coded serializer from fixed offsets and 32-bit fields read by
 * le32 in host byte order. deflateFloor and saveFloor write the packed form into a caller's
 * buffer, which must already be large enough. benchFolder's temporary folder lasts until the
 * process exits.
 */
#include "bench/ZlibFloors.h"

#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

namespace brindlemoor::bench {
namespace {

// One zlib stream of `in`, inflated whole into `out` from outAt.
void inflateInto(const std::uint8_t* in, std::size_t size, Bytes& out, std::size_t outAt,
                 int windowBits) {
    // windowBits selects the wrapper: callers pass 15 for a zlib stream and 15 + 16 for gzip.
    // Z_FINISH needs the whole stream in one call, so out must have room from outAt onward, or the
    // run aborts.
    z_stream z{};
    inflateInit2(&z, windowBits);
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data() + outAt;
    z.avail_out = static_cast<uInt>(out.size() - outAt);
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    inflateEnd(&z);
}

// Where Mesen's flag byte lies: after the header, the preview and the name.
std::size_t mesenFlagAt(const Bytes& file) {
    // The first length-prefixed field starts at 15 + 16. Each 32-bit length is skipped together
    // with its 4-byte prefix, so the end of the second field is the flag byte.
    std::size_t at = 15 + 16;
    at += 4 + le32(file, at);
    return at + 4 + le32(file, at);
}

struct ArchiveEntry {
    std::size_t at;
    std::size_t size;
};

// The entry named entryOf(BsnesArchive), found by its local header.
ArchiveEntry archiveEntry(const Bytes& file) {
    const std::string wanted = std::string(entryOf(Kind::BsnesArchive)) + ".bst";
    // Walks the local headers while the 4-byte signature matches. It reads the size at +22, the
    // name length at +26 and the extra length at +28, with the data following the 30-byte fixed
    // part. If no header matches, the run aborts.
    for (std::size_t at = 0; le32(file, at) == 0x04034B50;) {
        const std::size_t size = le32(file, at + 22);
        const std::size_t nameSize = file[at + 26] | file[at + 27] << 8;
        const std::size_t dataAt = at + 30 + nameSize + (file[at + 28] | file[at + 29] << 8);
        if (std::string(file.begin() + at + 30, file.begin() + at + 30 + nameSize) == wanted) {
            return {dataAt, size};
        }
        at = dataAt + size;
    }
    std::abort();
}

// The coded serializer of a bsnes state file at `at`.
std::pair<const std::uint8_t*, std::size_t> codedSerializer(const Bytes& file, std::size_t at) {
    // The coded bytes start 12 bytes in, and the 32-bit field at +4 gives their count.
    return {file.data() + at + 12, le32(file, at + 4)};
}

// The first 8 bytes give the decoded length. A control byte n below 128 copies the next n + 1
// bytes (n = 2 copies 3). From 128 up, it repeats the next byte (n & 127) + 4 times (0x81 gives
// 5). If the result's length differs from the header, the run aborts.
Bytes decodeRle(const std::uint8_t* coded, std::size_t size) {
    std::uint64_t total = 0;
    std::memcpy(&total, coded, 8);
    Bytes out;
    out.reserve(total);
    for (std::size_t at = 8; at < size;) {
        const std::uint8_t n = coded[at];
        if (n < 128) {
            out.insert(out.end(), coded + at + 1, coded + at + 2 + n);
            at += 2 + n;
        } else {
            out.insert(out.end(), (n & 127) + 4, coded[at + 1]);
            at += 2;
        }
    }
    if (out.size() != total) std::abort();
    return out;
}

// Each coded byte read once and each decoded byte written once.
void copyAndFill(const std::uint8_t* coded, std::size_t size, Bytes& out) {
    // Stands in for decoding at the cost the floor counts. Coded bytes beyond out.size() are not
    // read, and the rest of out is zeroed.
    const std::size_t copied = std::min(size, out.size());
    std::memcpy(out.data(), coded, copied);
    std::memset(out.data() + copied, 0, out.size() - copied);
}

}  // namespace

const char* entryOf(Kind kind) {
    // Only the archive kind names an entry; every other kind gets an empty name.
    return kind == Kind::BsnesArchive ? "Quick/Slot 2" : "";
}

std::vector<testing::RealState> benchStates() {
    return testing::allRealStates();
}

std::uint32_t le32(const Bytes& bytes, std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Sizes the output from the file itself. The bsnes kinds decode in full. Mesen's size sits just
// past its flag byte, gzip's in the last 4 bytes, and otherwise it is the field at offset 12.
Bytes unpacked(Kind kind, const Bytes& file) {
    if (kind == Kind::BsnesStateFile || kind == Kind::BsnesArchive) {
        const std::size_t at = kind == Kind::BsnesArchive ? archiveEntry(file).at : 0;
        const auto [coded, size] = codedSerializer(file, at);
        return decodeRle(coded, size);
    }
    if (kind == Kind::Mesen) {
        Bytes data(le32(file, mesenFlagAt(file) + 1));
        inflateFloor(kind, file, data);
        return data;
    }
    // The gzip trailer or the RZIP header gives the unpacked size.
    Bytes data(kind == Kind::Gzip ? le32(file, file.size() - 4) : le32(file, 12));
    inflateFloor(kind, file, data);
    return data;
}

void inflateFloor(Kind kind, const Bytes& file, Bytes& out) {
    if (kind == Kind::Mesen) {
        // Mesen's deflate stream starts 9 bytes past the flag byte and runs to the end of the
        // file.
        const std::size_t at = mesenFlagAt(file) + 9;
        inflateInto(file.data() + at, file.size() - at, out, 0, 15);
        return;
    }
    if (kind == Kind::BsnesStateFile || kind == Kind::BsnesArchive) {
        std::size_t at = 0;
        if (kind == Kind::BsnesArchive) {
            const ArchiveEntry entry = archiveEntry(file);
            at = entry.at;
            // The CRC over the entry is kept from being optimised away, so the floor also pays for
            // one checking pass.
            benchmark::DoNotOptimize(crc32(0, file.data() + at, static_cast<uInt>(entry.size)));
        }
        const auto [coded, size] = codedSerializer(file, at);
        copyAndFill(coded, size, out);
        return;
    }
    if (kind == Kind::Gzip) {
        inflateInto(file.data(), file.size(), out, 0, 15 + 16);
        return;
    }
    // A 20-byte header holds the chunk size at offset 8. Each following chunk is led by its 4-byte
    // packed length and inflates into out at its index times chunkSize, so the third chunk lands
    // at 2 * chunkSize.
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
    // The returned size counts 20 header bytes plus, per chunk, 4 length bytes and the deflated
    // size.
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

std::size_t saveFloor(Kind kind, const Bytes& file, const Bytes& data, Bytes& out) {
    // Gzip and RZIP deflate all the data at level 6. Mesen copies everything up to its stream,
    // then deflates at level 1. The bsnes kinds copy the file whole, and the archive adds one CRC
    // pass.
    if (kind == Kind::Gzip || kind == Kind::Rzip) {
        return deflateFloor(kind, data, kind == Kind::Rzip ? le32(file, 8) : 0, out);
    }
    if (kind == Kind::Mesen) {
        const std::size_t header = mesenFlagAt(file) + 9;
        std::memcpy(out.data(), file.data(), header);
        uLongf packed = static_cast<uLongf>(out.size() - header);
        if (compress2(out.data() + header, &packed, data.data(), static_cast<uLong>(data.size()),
                      1) != Z_OK) {
            std::abort();
        }
        return header + packed;
    }
    std::memcpy(out.data(), file.data(), file.size());
    if (kind == Kind::BsnesArchive) {
        const ArchiveEntry entry = archiveEntry(file);
        benchmark::DoNotOptimize(crc32(0, out.data() + entry.at, static_cast<uInt>(entry.size)));
    }
    return file.size();
}

namespace {

double cpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

// Each iteration runs floor and then work back to back, and only work's wall time goes to the
// manual timer. ratio divides the summed times, so 3 ms of work against 2 ms of floor gives 1.5.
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
    // Made on the first call with mkdtemp under the system temporary directory. At normal exit,
    // the static's destructor deletes the folder and its contents, ignoring errors.
    static const Folder folder;
    return folder.path;
}

}  // namespace brindlemoor::bench
