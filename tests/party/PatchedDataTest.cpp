// A save packs the decoded data with the new block in place, read in runs
// rather than copied. Every range of every placement of a patch, in a small
// buffer, reads the same bytes as a patched copy would.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "party/formats/Deflate.h"

namespace brindlemoor::formats {
namespace {

TEST(PatchedDataTest, EveryRangeReadsAsAPatchedCopy) {
    std::vector<std::uint8_t> data(10);
    std::iota(data.begin(), data.end(), 0);
    const std::vector<std::uint8_t> patchBytes{0xA0, 0xA1, 0xA2};

    for (std::size_t patchSize = 0; patchSize <= patchBytes.size(); ++patchSize) {
        for (std::size_t at = 0; at + patchSize <= data.size(); ++at) {
            const PatchedData patched{data, at, Bytes(patchBytes).first(patchSize)};
            std::vector<std::uint8_t> copy = data;
            std::copy_n(patchBytes.begin(), patchSize, copy.begin() + at);
            for (std::size_t begin = 0; begin <= data.size(); ++begin) {
                for (std::size_t end = begin; end <= data.size(); ++end) {
                    std::vector<std::uint8_t> read;
                    patched.forEachRun(begin, end, [&read](Bytes run) {
                        EXPECT_FALSE(run.empty());
                        read.insert(read.end(), run.begin(), run.end());
                    });
                    EXPECT_EQ(read,
                              std::vector<std::uint8_t>(copy.begin() + begin, copy.begin() + end))
                        << "patch of " << patchSize << " at " << at << ", range " << begin << ".."
                        << end;
                }
            }
        }
    }
}

}  // namespace
}  // namespace brindlemoor::formats
