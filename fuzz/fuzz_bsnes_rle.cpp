// bsnes's run-length code: decoding any bytes never crashes and refuses only
// with StateFormatError; a code that decodes, recoded around a patch, decodes
// to the patched data. Then the same bytes as the serializer's code in a
// state file, through the whole format layer.
// The input: u32 LE where the patch goes, one byte of its length, then the code.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/StateFormatRoundTrip.h"
#include "party/formats/BsnesRle.h"
#include "party/formats/FormatTypes.h"

namespace {

using namespace brindlemoor;

void checkRecoding(formats::Bytes coded, std::size_t at, std::size_t length) {
    std::vector<std::uint8_t> decoded;
    try {
        decoded = formats::decodeBsnesRle(coded);
    } catch (const StateFormatError&) {
        return;
    }
    if (decoded.empty()) return;
    at %= decoded.size();
    length = std::min(length, decoded.size() - at);
    // A patch of one repeated byte and of changing bytes, so runs both start
    // and end inside it.
    std::vector<std::uint8_t> patch(length);
    for (std::size_t i = 0; i < length; ++i) patch[i] = i < length / 2 ? 0x55 : i & 0xFF;
    std::vector<std::uint8_t> recoded;
    formats::recodeBsnesRle(coded, decoded, at, patch, recoded);
    std::copy(patch.begin(), patch.end(), decoded.begin() + static_cast<std::ptrdiff_t>(at));
    if (formats::decodeBsnesRle(recoded) != decoded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const std::size_t at = formats::readLe32(formats::Bytes(data, size), 0);
    const std::size_t length = data[4];
    const formats::Bytes coded(data + 5, size - 5);
    checkRecoding(coded, at, length);

    std::vector<std::uint8_t> file{0x00, 0x00, 0x22, 0x5A};
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(coded.size() >> (8 * i)));
    file.insert(file.end(), 4, 0);
    file.insert(file.end(), coded.begin(), coded.end());
    fuzzing::checkRoundTrip(file);
    return 0;
}
