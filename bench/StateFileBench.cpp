// Load and save of a typical 270,000-byte state against a 1 GiB sparse file:
// both touch only the 384-byte block, so their times should match.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "party/StateFile.h"

namespace {

using namespace brindlemoor;

// Owns a fresh temporary folder holding the two state files the benchmarks use; it is built on the
// first call to files() and removed, with everything in it, when that static is destroyed at exit.
class BenchFiles {
  public:
    BenchFiles() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "brindlemoor-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        dir_ = pattern;
        small = (dir_ / "typical.zs1").string();
        huge = (dir_ / "sparse.zs1").string();

        // Seed 1 makes the 270,000 bytes identical on every run, so runs measure the same content.
        std::mt19937 engine(1);
        std::vector<char> bytes(270'000);
        for (char& b : bytes) b = static_cast<char>(engine());
        std::ofstream(small, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(huge, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Extends the copy to 1 << 30 = 1,073,741,824 bytes without writing the added range; the
        // first 270,000 bytes match the typical file.
        std::filesystem::resize_file(huge, std::uintmax_t{1} << 30);
    }
    ~BenchFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string small;
    std::string huge;

  private:
    std::filesystem::path dir_;
};

BenchFiles& files() {
    static BenchFiles instance;
    return instance;
}

// The bool picks the 1 GiB file over the 270,000-byte one; party and pointer are reused across
// iterations, so the loop times only the load.
void BM_LoadState(benchmark::State& state, bool huge) {
    const std::string& name = huge ? files().huge : files().small;
    PartyTable party;
    NoBusyPointer pointer;
    for (auto _ : state) {
        Process::LoadState(party, name, pointer);
        benchmark::DoNotOptimize(party);
    }
}

void BM_SaveState(benchmark::State& state, bool huge) {
    const std::string& name = huge ? files().huge : files().small;
    PartyTable party;
    NoBusyPointer pointer;
    // Loading once before the loop fills the table, so each timed iteration is a save alone.
    Process::LoadState(party, name, pointer);
    for (auto _ : state) {
        Process::SaveState(party, name, pointer);  // write, flush, read back
        benchmark::DoNotOptimize(party);
    }
}

BENCHMARK_CAPTURE(BM_LoadState, typical_270KB, false);
BENCHMARK_CAPTURE(BM_LoadState, sparse_1GiB, true);
BENCHMARK_CAPTURE(BM_SaveState, typical_270KB, false);
BENCHMARK_CAPTURE(BM_SaveState, sparse_1GiB, true);

}  // namespace
