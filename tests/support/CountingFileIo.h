#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/ForwardingFileIo.h"

namespace brindlemoor::testing {

// Passes each call on to another FileIo and keeps every piece of the file
// that a read or a write moved, so a test can tell exactly which bytes were
// touched.
class CountingFileIo final : public ForwardingFileIo {
  public:
    struct Transfer {
        std::int64_t offset;
        std::int64_t bytes;
    };

    std::vector<Transfer> reads;
    std::vector<Transfer> writes;

    std::int64_t bytesRead() const { return total(reads); }
    std::int64_t bytesWritten() const { return total(writes); }

    ssize_t pread(int fd, void* buffer, std::size_t count, std::int64_t offset) override;
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, std::int64_t offset) override;

  private:
    static std::int64_t total(const std::vector<Transfer>& transfers);
};

}  // namespace brindlemoor::testing
