#pragma once

// The real states of tests/data/states, as their manifest (manifest.tsv
// there) lists them: the one list the tests, benchmarks and scripts share.
// Plain C++, so the benchmarks read it too.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace brindlemoor::testing {

// What holds a state's data in its file, as the file's first bytes tell it:
// nothing (the editor patches it in place) or a compression it rewrites whole:
// gzip, RZIP, a standalone bsnes state file (run-length code), an archive of
// those, or a Mesen state (zlib-packed or stored entries).
enum class Container { Plain, Gzip, Rzip, BsnesStateFile, BsnesArchive, Mesen };

Container containerOf(std::span<const std::uint8_t> file);
const char* containerName(Container container);

struct RealState {
    std::string file;                 // its name in tests/data/states
    std::string emulator;             // what saved it
    std::vector<std::string> layers;  // outside in: "rzip", "rastate", "snes9x"
    int marker = 0;                   // which of the cartridge's markers the block holds
    std::size_t block = 0;            // where, in the data inside the compression
    std::string description;          // what the editor calls it

    Container container() const;  // from the outermost layer
};

// Every line of the manifest that is one state, read once; a malformed line
// throws, naming it. An archive of several states (container BsnesArchive),
// whose state is chosen by name, is left to its own tests.
const std::vector<RealState>& realStates();
// Every line, archives too.
const std::vector<RealState>& allRealStates();

// The full path of a file in tests/data/states.
std::string realStatePath(const std::string& file);

// A test's name for a state: its file name with every character other than a
// letter or digit as '_'. As GoogleTest's name generator:
// INSTANTIATE_TEST_SUITE_P(..., ValuesIn(realStates()), RealStateName()).
std::string identifierOf(const std::string& file);
struct RealStateName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        return identifierOf(info.param.file);
    }
};
inline void PrintTo(const RealState& state, std::ostream* out) {
    *out << state.file;
}

}  // namespace brindlemoor::testing
