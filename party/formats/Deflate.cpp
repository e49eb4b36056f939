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

struct Inflater {
    z_stream z{};
    explicit Inflater(int windowBits) {
        if (inflateInit2(&z, windowBits) != Z_OK) throw std::bad_alloc();
    }
    ~Inflater() { inflateEnd(&z); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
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
            if (used == out.size()) out.resize(out.size() * 2);
            z.next_out = out.data() + used;
            z.avail_out = static_cast<uInt>(out.size() - used);
            const int rc = deflate(&z, flush);
            used = out.size() - z.avail_out;
            if (rc == Z_STREAM_END) return;
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                throw std::runtime_error("zlib could not compress");
            if (flush == Z_NO_FLUSH && z.avail_in == 0) return;
        }
    };
    data.forEachRun(begin, end, [&](Bytes run) {
        z.next_in = const_cast<Bytef*>(run.data());
        z.avail_in = static_cast<uInt>(run.size());
        pump(Z_NO_FLUSH);
    });
    pump(Z_FINISH);
    out.resize(used);
}

}  // namespace brindlemoor::formats

namespace brindlemoor::formats {

bool inflatesTo(Bytes stream, int windowBits, const PatchedData& data, std::size_t begin,
                std::size_t end) {
    Inflater inflater(windowBits);
    z_stream& z = inflater.z;
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    std::array<std::uint8_t, 16384> buffer;
    int rc = Z_OK;
    // Fills buffer with up to `size` bytes; how many it got.
    const auto next = [&](std::size_t size) {
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(size);
        do {
            rc = inflate(&z, Z_NO_FLUSH);
        } while (rc == Z_OK && z.avail_out != 0);
        if (rc == Z_MEM_ERROR) throw std::bad_alloc();
        return size - z.avail_out;
    };
    bool same = true;
    data.forEachRun(begin, end, [&](Bytes run) {
        while (same && !run.empty()) {
            const std::size_t size = std::min(run.size(), buffer.size());
            same = next(size) == size && std::memcmp(buffer.data(), run.data(), size) == 0;
            run = run.subspan(size);
        }
    });
    // Nothing may follow: the stream ends here and uses all its bytes.
    if (same && rc != Z_STREAM_END) same = next(1) == 0;
    return same && rc == Z_STREAM_END && z.avail_in == 0;
}

}  // namespace brindlemoor::formats
