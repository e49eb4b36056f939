/*
 * Compresses a range of PatchedData with zlib without joining data and patch. forEachRun hands
 * each run to deflate in order, and a pump loop drains output into the vector, doubling it when
 * full. Then Z_FINISH ends the stream, and the vector is trimmed to what was written. Deflater
 * ties the zlib state to scope, so a throw still frees it.
 */
#include "party/formats/Deflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <stdexcept>

namespace brindlemoor::formats {
namespace {

constexpr std::size_t kMinimumRoom = 4096;

struct Deflater {
    z_stream z{};
    Deflater(int level, int windowBits) {
        if (deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~Deflater() { deflateEnd(&z); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
};

}  // namespace

void appendDeflated(const PatchedData& data, std::size_t begin, std::size_t end, int windowBits,
                    std::size_t expected, std::vector<std::uint8_t>& out, int level) {
    Deflater deflater(level, windowBits);
    z_stream& z = deflater.z;
    std::size_t used = out.size();
    out.resize(used + std::max(expected, kMinimumRoom));

    // Runs deflate until it needs more input (or, finishing, until the end),
    // growing the output whenever it fills.
    const auto pump = [&](int flush) {
        while (true) {
            // The whole vector doubles, so deflate always gets room; 4096 bytes full grow to 8192.
            if (used == out.size()) out.resize(out.size() * 2);
            z.next_out = out.data() + used;
            z.avail_out = static_cast<uInt>(out.size() - used);
            const int rc = deflate(&z, flush);
            used = out.size() - z.avail_out;
            if (rc == Z_STREAM_END) return;
            // Z_BUF_ERROR means only no progress with the space given; the loop grows the output
            // or returns.
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                throw std::runtime_error("zlib could not compress");
            if (flush == Z_NO_FLUSH && z.avail_in == 0) return;
        }
    };
    data.forEachRun(begin, end, [&](Bytes run) {
        // zlib's next_in is not const, though deflate only reads through it.
        z.next_in = const_cast<Bytef*>(run.data());
        z.avail_in = static_cast<uInt>(run.size());
        pump(Z_NO_FLUSH);
    });
    pump(Z_FINISH);
    out.resize(used);
}

}  // namespace brindlemoor::formats
