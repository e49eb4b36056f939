// LoadState and SaveState on each real state (tests/data/states), as files in
// a folder of the default temporary directory, where a user's states would
// be: a disk, not memory. Each iteration times the command and its floor, the
// least that zlib and the file system must do for the same data, done by a
// few lines of plain calls in the same loop:
//   Load of a compressed state: zlib's inflate of the file's streams; for a
//                               standalone bsnes state one read of the file
//                               and the least its run-length code needs
//                               (inflateFloor).
//   Load of a plain state:      one read of the whole file.
//   Save of a compressed state: a durable replace. zlib's deflate (level 6)
//                               of the unpacked data (for RZIP, of the chunk
//                               that holds the block, the others copied, as
//                               nothing else changes; Mesen's at level 1; for
//                               bsnes states a copy, saveFloor), then a new
//                               file in the same folder written, fsynced and
//                               closed, renamed over the state, and the
//                               folder fsynced.
//   Save of a plain state:      one 384-byte pwrite and fsync.
// A save is the window's: the state was loaded once, and each save starts
// from what the last one left (OpenState). "ratio" is the command's wall
// time over its floor's in the same run, "cpu_ratio" the same for the
// process's CPU time. A save also reports how many fsyncs it made and the
// time spent in the first one ("fsync_ms"), in the folder's
// ("folder_fsync_ms"), in the rename and in reading, which are most of a
// save's time on a disk.
//
// Then the ZSNES path on a 270,000-byte file and a 1 GiB sparse one: its time
// and the bytes read and written per command, which must not grow with the
// file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/ZlibFloors.h"
#include "party/BlockCodec.h"
#include "party/StateFile.h"
#include "party/formats/StateFormat.h"
#include "tests/support/CountingFileIo.h"

namespace {

using namespace brindlemoor;
using namespace brindlemoor::bench;
using Clock = std::chrono::steady_clock;

Bytes readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) std::abort();
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

// The file system a folder is on, by its magic number.
std::string fileSystemOf(const std::string& folder) {
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0) return "unknown";
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0xEF53:
            return "ext4";
        case 0x01021994:
            return "tmpfs";
        case 0x9123683E:
            return "btrfs";
        case 0x58465342:
            return "xfs";
        case 0x794C7630:
            return "overlayfs";
        default:
            return "magic " + std::to_string(static_cast<unsigned long>(info.f_type));
    }
}

// The benchmarks' folder, named in the output with its file system.
const std::filesystem::path& folder() {
    static const bool named = [] {
        const std::string path = benchFolder().string();
        benchmark::AddCustomContext("state_folder", path + " (" + fileSystemOf(path) + ")");
        return true;
    }();
    (void)named;
    return benchFolder();
}

// The real system calls, with the time a save spends in them: the first
// fsync of a save (the state's, or a new copy's), any later one (the
// folder's, after the rename), the rename, and the reads.
class TimingFileIo final : public testing::ForwardingFileIo {
  public:
    double firstFsyncSeconds = 0;
    double laterFsyncSeconds = 0;
    double renameSeconds = 0;
    double readSeconds = 0;
    std::int64_t fsyncs = 0;
    int fsyncsThisSave = 0;

    int fsync(int fd) override {
        const auto start = Clock::now();
        const int result = ForwardingFileIo::fsync(fd);
        (fsyncsThisSave++ == 0 ? firstFsyncSeconds : laterFsyncSeconds) += since(start);
        ++fsyncs;
        return result;
    }
    int rename(const char* from, const char* to) override {
        const auto start = Clock::now();
        const int result = ForwardingFileIo::rename(from, to);
        renameSeconds += since(start);
        return result;
    }
    ssize_t pread(int fd, void* buffer, std::size_t count, std::int64_t offset) override {
        const auto start = Clock::now();
        const ssize_t result = ForwardingFileIo::pread(fd, buffer, count, offset);
        readSeconds += since(start);
        return result;
    }

  private:
    static double since(Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

// Writes bytes to a file and flushes it to the disk.
void writeAndFlush(const std::string& name, const std::uint8_t* bytes, std::size_t size,
                   std::int64_t offset) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    if (::pwrite(fd, bytes, size, offset) != static_cast<ssize_t>(size)) std::abort();
    if (::fsync(fd) != 0) std::abort();
    ::close(fd);
}

// The least a durable atomic replace takes: a new file beside the old one,
// written, flushed and closed, renamed over it, and the folder flushed.
void replaceDurably(const std::string& name, const std::uint8_t* bytes, std::size_t size) {
    const std::filesystem::path target(name);
    const std::string fresh = (target.parent_path() / ".floor.new").string();
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    if (::write(fd, bytes, size) != static_cast<ssize_t>(size)) std::abort();
    if (::fsync(fd) != 0 || ::close(fd) != 0) std::abort();
    if (::rename(fresh.c_str(), name.c_str()) != 0) std::abort();
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) std::abort();
    ::close(dir);
}

void readWhole(const std::string& name, Bytes& out) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    if (::pread(fd, out.data(), out.size(), 0) != static_cast<ssize_t>(out.size())) std::abort();
    ::close(fd);
}

struct Case {
    std::string label;
    Kind kind;
    std::string state;      // the state the commands load and save
    std::string floorFile;  // the floor's file, beside it
    Bytes file;
    Bytes data;  // the unpacked data
    std::uint32_t chunkSize = 0;
    std::size_t blockOffset = 0;  // in data
};

Case makeCase(const char* name, Kind kind) {
    Case c{name,
           kind,
           (folder() / name).string(),
           (folder() / (std::string("floor-") + name)).string(),
           readFile(realStatePath(name)),
           {},
           0};
    writeFile(c.state, c.file);
    writeFile(c.floorFile, c.file);
    if (kind == Kind::Plain) {
        c.data = c.file;
    } else {
        c.chunkSize = kind == Kind::Rzip ? le32(c.file, 8) : 0;
        c.data = unpacked(kind, c.file);
        c.blockOffset = decodeState(c.file, entryOf(kind)).blockFileOffset();
    }
    return c;
}

void BM_Load(benchmark::State& state, const Case& c) {
    PartyTable party;
    NoBusyPointer pointer;
    Bytes out(c.data.size());
    Bytes read(c.file.size());
    // bsnes's run-length code is no work beside reading the file, as zlib's
    // inflate is: its floor reads the file too, as a plain state's does.
    const bool readsFile = c.kind == Kind::BsnesStateFile || c.kind == Kind::BsnesArchive;
    againstFloor(
        state,
        [&] {
            Process::LoadState(party, c.state, pointer, systemFileIo(), entryOf(c.kind));
            benchmark::DoNotOptimize(party);
        },
        [&] {
            if (c.kind == Kind::Plain) {
                readWhole(c.floorFile, out);
            } else if (readsFile) {
                readWhole(c.floorFile, read);
                inflateFloor(c.kind, read, out);
            } else {
                inflateFloor(c.kind, c.file, out);
            }
            benchmark::DoNotOptimize(out.data());
        });
}

// The packed file a save writes, made the cheapest way: the gzip member
// deflated whole; for RZIP, the chunks that hold the block deflated and the
// others copied from the file as it was; for the others, saveFloor.
std::size_t packFloor(const Case& c, Bytes& out) {
    if (c.kind == Kind::Gzip) return deflateFloor(c.kind, c.data, c.chunkSize, out);
    if (c.kind != Kind::Rzip) return saveFloor(c.kind, c.file, c.data, out);
    std::size_t total = 20;
    std::memcpy(out.data(), c.file.data(), total);
    std::size_t at = 20;
    for (std::size_t done = 0; done < c.data.size(); done += c.chunkSize) {
        const std::size_t n = std::min<std::size_t>(c.chunkSize, c.data.size() - done);
        const std::uint32_t packed = le32(c.file, at);
        if (done < c.blockOffset + kBlockSize && c.blockOffset < done + n) {
            uLongf size = static_cast<uLongf>(out.size() - total - 4);
            if (compress2(out.data() + total + 4, &size, c.data.data() + done,
                          static_cast<uLong>(n), 6) != Z_OK) {
                std::abort();
            }
            const auto field = static_cast<std::uint32_t>(size);
            std::memcpy(out.data() + total, &field, 4);
            total += 4 + size;
        } else {
            std::memcpy(out.data() + total, c.file.data() + at, 4 + packed);
            total += 4 + packed;
        }
        at += 4 + packed;
    }
    return total;
}

void BM_Save(benchmark::State& state, const Case& c) {
    NoBusyPointer pointer;
    PartyTable party;
    OpenState opened;
    Process::LoadState(party, opened, c.state, pointer, systemFileIo(), entryOf(c.kind));
    // Two blocks in turn, so every save changes the state.
    PartyTable other = party;
    other(1).Level = static_cast<std::uint8_t>(party(1).Level ^ 1);
    const PartyTable tables[2] = {party, other};
    Bytes packed(compressBound(static_cast<uLong>(c.data.size())) + 64 + c.data.size() / 1000 +
                 c.file.size());
    const Bytes block(kBlockSize, 0x5A);
    TimingFileIo io;
    std::size_t turn = 0;
    againstFloor(
        state,
        [&] {
            party = tables[++turn % 2];
            io.fsyncsThisSave = 0;
            Process::SaveState(party, opened, pointer, io, [] { return true; });
            benchmark::DoNotOptimize(party);
        },
        [&] {
            if (c.kind == Kind::Plain) {
                writeAndFlush(c.floorFile, block.data(), block.size(), 0);
            } else {
                replaceDurably(c.floorFile, packed.data(), packFloor(c, packed));
            }
            benchmark::DoNotOptimize(packed.data());
        });
    const double iterations = static_cast<double>(state.iterations());
    state.counters["fsyncs"] = static_cast<double>(io.fsyncs) / iterations;
    state.counters["fsync_ms"] = io.firstFsyncSeconds / iterations * 1e3;
    state.counters["folder_fsync_ms"] = io.laterFsyncSeconds / iterations * 1e3;
    state.counters["rename_ms"] = io.renameSeconds / iterations * 1e3;
    state.counters["read_ms"] = io.readSeconds / iterations * 1e3;
}

// The ZSNES path: the bytes a load and a save move, and their time, on a
// typical 270,000-byte state and on a 1 GiB sparse file.
std::string zsnesFile(bool huge) {
    const std::string name = (folder() / (huge ? "sparse.zs1" : "typical.zs1")).string();
    if (!std::filesystem::exists(name)) {
        std::mt19937 engine(1);
        Bytes bytes(270'000);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(engine());
        bytes[0] = 0;  // no other emulator's first bytes
        writeFile(name, bytes);
        if (huge) std::filesystem::resize_file(name, std::uintmax_t{1} << 30);
    }
    return name;
}

void BM_ZsnesLoad(benchmark::State& state, bool huge) {
    const std::string name = zsnesFile(huge);
    PartyTable party;
    NoBusyPointer pointer;
    testing::CountingFileIo io;
    for (auto _ : state) {
        Process::LoadState(party, name, pointer, io);
        benchmark::DoNotOptimize(party);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["bytes_read"] = static_cast<double>(io.bytesRead()) / iterations;
    state.counters["bytes_written"] = static_cast<double>(io.bytesWritten()) / iterations;
}

void BM_ZsnesSave(benchmark::State& state, bool huge) {
    const std::string name = zsnesFile(huge);
    PartyTable party;
    NoBusyPointer pointer;
    Process::LoadState(party, name, pointer);
    testing::CountingFileIo io;
    for (auto _ : state) {
        Process::SaveState(party, name, pointer, io);  // write, flush, read back
        benchmark::DoNotOptimize(party);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["bytes_read"] = static_cast<double>(io.bytesRead()) / iterations;
    state.counters["bytes_written"] = static_cast<double>(io.bytesWritten()) / iterations;
}

const bool kRegistered = [] {
    static std::vector<Case> cases;
    const std::vector<testing::RealState> states = benchStates();
    cases.reserve(states.size());
    for (const testing::RealState& real : states) {
        cases.push_back(makeCase(real.file.c_str(), real.container()));
        const Case& c = cases.back();
        benchmark::RegisterBenchmark(("LoadState/" + c.label).c_str(), BM_Load, c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SaveState/" + c.label).c_str(), BM_Save, c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const bool huge : {false, true}) {
        const std::string label = huge ? "zsnes_sparse_1GiB" : "zsnes_typical_270KB";
        benchmark::RegisterBenchmark(("LoadState/" + label).c_str(), BM_ZsnesLoad, huge)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("SaveState/" + label).c_str(), BM_ZsnesSave, huge)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
