// The check of a save's deflate streams reads their codes without unpacking
// them: it must take every stream zlib's deflate writes for the data, and
// whatever it takes zlib's inflate must unpack to exactly that data.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "party/formats/Deflate.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/RealStates.h"

namespace brindlemoor::formats {
namespace {

using ByteVector = std::vector<std::uint8_t>;

// zlib's deflate of data with these settings.
ByteVector deflated(const ByteVector& data, int level, int windowBits, int strategy) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, strategy), Z_OK);
    ByteVector out(deflateBound(&z, static_cast<uLong>(data.size())) + 16);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Whether zlib's inflate unpacks stream to exactly data, using all of it.
bool zlibUnpacksTo(const ByteVector& stream, int windowBits, const ByteVector& data) {
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) return false;
    ByteVector out(data.size() + 1);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const bool same = rc == Z_STREAM_END && z.avail_in == 0 && z.total_out == data.size() &&
                      std::equal(data.begin(), data.end(), out.begin());
    inflateEnd(&z);
    return same;
}

bool checks(const ByteVector& stream, int windowBits, const ByteVector& data) {
    return inflatesTo(stream, windowBits, PatchedData{data, 0, {}}, 0, data.size());
}

// Data of the kinds a state holds: long runs, repeats at every distance,
// text, and bytes no code shortens (stored blocks).
ByteVector sample(const std::string& kind, std::size_t size) {
    std::mt19937 random(7);
    ByteVector data(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (kind == "zeros") {
            data[i] = 0;
        } else if (kind == "random") {
            data[i] = static_cast<std::uint8_t>(random());
        } else if (kind == "text") {
            data[i] =
                static_cast<std::uint8_t>("the party block, 384 bytes "[i % 27] + (i / 4096) % 3);
        } else {  // mixed: runs, a few random bytes, repeats from far back
            const std::size_t part = (i / 3000) % 4;
            data[i] = part == 0   ? 0
                      : part == 1 ? static_cast<std::uint8_t>(random() % 4)
                      : part == 2 ? data[i - 2999]
                                  : static_cast<std::uint8_t>(random());
        }
    }
    return data;
}

struct Settings {
    int level;
    int strategy;
};

TEST(InflateCheckTest, TakesWhatZlibWritesAndRefusesOtherData) {
    const std::vector<Settings> settings{{6, Z_DEFAULT_STRATEGY},
                                         {0, Z_DEFAULT_STRATEGY},
                                         {1, Z_DEFAULT_STRATEGY},
                                         {9, Z_DEFAULT_STRATEGY},
                                         {6, Z_FIXED},
                                         {6, Z_HUFFMAN_ONLY},
                                         {6, Z_RLE},
                                         {6, Z_FILTERED}};
    for (const char* kind : {"zeros", "random", "text", "mixed"}) {
        for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{300000}}) {
            const ByteVector data = sample(kind, size);
            for (const Settings& s : settings) {
                for (const int windowBits : {-15, 15}) {
                    SCOPED_TRACE(std::string(kind) + " size " + std::to_string(size) + " level " +
                                 std::to_string(s.level) + " strategy " +
                                 std::to_string(s.strategy) + " bits " +
                                 std::to_string(windowBits));
                    const ByteVector stream = deflated(data, s.level, windowBits, s.strategy);
                    EXPECT_TRUE(checks(stream, windowBits, data));
                    if (data.empty()) continue;
                    ByteVector other = data;
                    other[other.size() / 2] ^= 0x01;
                    EXPECT_FALSE(checks(stream, windowBits, other));
                    other = data;
                    other.pop_back();
                    EXPECT_FALSE(checks(stream, windowBits, other));
                    other = data;
                    other.push_back(0);
                    EXPECT_FALSE(checks(stream, windowBits, other));
                }
            }
        }
    }
}

// The data as a save gives it: a patch over the old bytes, checked over a
// range of it (an RZIP chunk), with the patch at its start, middle and end.
TEST(InflateCheckTest, ReadsThePatchAndTheRangeAsOneRun) {
    const ByteVector old = sample("mixed", 100000);
    const ByteVector patch(384, 0xA5);
    for (const std::size_t at : {std::size_t{20000}, std::size_t{39900}, std::size_t{59616}}) {
        ByteVector whole = old;
        std::copy(patch.begin(), patch.end(), whole.begin() + static_cast<std::ptrdiff_t>(at));
        const ByteVector range(whole.begin() + 20000, whole.begin() + 60000);
        const ByteVector stream = deflated(range, 6, 15, Z_DEFAULT_STRATEGY);
        const PatchedData patched{old, at, patch};
        EXPECT_TRUE(inflatesTo(stream, 15, patched, 20000, 60000)) << at;
        EXPECT_FALSE(inflatesTo(stream, 15, PatchedData{old, 0, {}}, 20000, 60000)) << at;
        EXPECT_FALSE(inflatesTo(stream, 15, patched, 20001, 60000)) << at;
    }
}

// Every change of one bit, one byte cut or one added, in streams of each
// kind of block: whenever the check takes the changed stream, zlib's inflate
// unpacks it to the data. The zlib header is part of it; the Adler-32 is
// zlib's own, not computed again.
TEST(InflateCheckTest, WhatItTakesZlibUnpacksToTheData) {
    for (const char* kind : {"zeros", "text", "mixed", "random"}) {
        const ByteVector data = sample(kind, 2000);
        for (const Settings& s : {Settings{6, Z_DEFAULT_STRATEGY}, Settings{6, Z_FIXED},
                                  Settings{0, Z_DEFAULT_STRATEGY}}) {
            for (const int windowBits : {-15, 15}) {
                SCOPED_TRACE(std::string(kind) + " strategy " + std::to_string(s.strategy) +
                             " level " + std::to_string(s.level) + " bits " +
                             std::to_string(windowBits));
                const ByteVector stream = deflated(data, s.level, windowBits, s.strategy);
                int refused = 0;
                const std::size_t checked = stream.size() - (windowBits > 0 ? 4 : 0);
                for (std::size_t bit = 0; bit < checked * 8; ++bit) {
                    ByteVector changed = stream;
                    changed[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
                    if (checks(changed, windowBits, data)) {
                        EXPECT_TRUE(zlibUnpacksTo(changed, windowBits, data)) << "bit " << bit;
                    } else {
                        ++refused;
                    }
                }
                // Most single-bit changes alter what the stream holds.
                EXPECT_GT(refused, static_cast<int>(checked * 8) / 2);
                ByteVector cut(stream.begin(), stream.end() - 1);
                EXPECT_FALSE(checks(cut, windowBits, data));
                ByteVector longer = stream;
                longer.push_back(0);
                EXPECT_FALSE(checks(longer, windowBits, data));
            }
        }
    }
}

// The real states' data, packed by zlib as a save packs it.
TEST(InflateCheckTest, TakesTheRealStatesStreams) {
    for (const testing::RealState& state : testing::realStates()) {
        if (state.container() != testing::Container::Gzip) continue;
        SCOPED_TRACE(state.file);
        const ByteVector data = testing::gunzipIndependently(testing::readStateFixture(state.file));
        EXPECT_TRUE(checks(deflated(data, 6, -15, Z_DEFAULT_STRATEGY), -15, data));
    }
}

}  // namespace
}  // namespace brindlemoor::formats
