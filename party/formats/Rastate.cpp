// RetroArch's state container: "RASTATE", a version byte (1), then chunks of
// a 4-character id, a u32 LE size and the data, padded to a multiple of 8.
// The last chunk is "END " with size 0. The "MEM " chunk holds the core's own
// state; every other chunk is left as it is.
#include <optional>
#include <string>

#include "party/formats/Payloads.h"

namespace brindlemoor::formats {
namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kChunkHeadSize = 8;

[[noreturn]] void damaged() {
    throw StateFormatError("it is a RetroArch state, but cut short or damaged");
}

}  // namespace

InnerRun findRastateCore(Bytes file) {
    if (file.size() < kHeaderSize) damaged();
    if (file[7] != 1) {
        throw StateFormatError("it is a RetroArch state of container version " +
                               std::to_string(file[7]) + ", which this editor does not read");
    }
    std::optional<InnerRun> mem;
    for (std::size_t at = kHeaderSize;;) {
        if (!fits(file.size(), at, kChunkHeadSize)) damaged();
        const Bytes id = file.subspan(at, 4);
        const std::uint32_t size = readLe32(file, at + 4);
        const std::size_t data = at + kChunkHeadSize;
        if (startsWith(id, "END ")) break;
        if (!fits(file.size(), data, size)) damaged();
        if (startsWith(id, "MEM ")) {
            if (mem) {
                throw StateFormatError(
                    "it is a RetroArch state with two cores' data, which this editor does not "
                    "read");
            }
            mem = InnerRun{data, size};
        }
        at = data + (std::size_t{size} + 7) / 8 * 8;
    }
    if (!mem) throw StateFormatError("it is a RetroArch state without a core's data");
    return *mem;
}

}  // namespace brindlemoor::formats
