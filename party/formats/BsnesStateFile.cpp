/*
 * Reads and rewrites the serializer of a bsnes state file. codedSerializer checks the header's two
 * sizes against the file and gives the coded serializer, which decodeBsnesStateFile run-length
 * decodes. bsnesStateFileWithBlock copies the header, appends the serializer recoded with the
 * block, rewrites the size field and copies the preview after it. The unpack and pack pair adapts
 * these to the format table, keeping the whole file as the layout.
 */
#include "party/formats/BsnesStateFile.h"

#include "party/formats/BsnesRle.h"
#include "party/formats/FormatTypes.h"

namespace brindlemoor::formats {
namespace {

// The coded serializer, after the sizes are checked against the file.
Bytes codedSerializer(Bytes file) {
    if (file.size() < kBsnesStateFileHeaderSize) {
        throw StateFormatError("it is a bsnes state, but cut short or damaged");
    }
    // Held in 64 bits so that the header plus both sizes cannot wrap on a damaged file.
    const std::uint64_t serializer = readLe32(file, 4);
    const std::uint64_t preview = readLe32(file, 8);
    if (kBsnesStateFileHeaderSize + serializer + preview != file.size()) {
        throw StateFormatError("it is a bsnes state whose sizes don't match the file");
    }
    return file.subspan(kBsnesStateFileHeaderSize, serializer);
}

}  // namespace

std::vector<std::uint8_t> decodeBsnesStateFile(Bytes file) {
    return decodeBsnesRle(codedSerializer(file));
}

std::vector<std::uint8_t> bsnesStateFileWithBlock(Bytes file, Bytes serializer, std::size_t at,
                                                  Bytes block) {
    const Bytes coded = codedSerializer(file);
    std::vector<std::uint8_t> out(file.begin(), file.begin() + kBsnesStateFileHeaderSize);
    out.reserve(file.size() + block.size() + block.size() / 64 + 8);
    recodeBsnesRle(coded, serializer, at, block, out);
    // The recoded packets differ from the old ones by a few bytes at most.
    const std::size_t recoded = out.size() - kBsnesStateFileHeaderSize;
    // Rewrites the u32 LE serializer size at offset 4: 0x1234 recoded bytes become 34 12 00 00.
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(recoded >> (8 * i));
    // Everything after the coded serializer is the preview, as the size check placed it.
    out.insert(out.end(), coded.end(), file.end());
    return out;
}

Unpacked unpackBsnesStateFile(Bytes file) {
    std::vector<std::uint8_t> serializer = decodeBsnesStateFile(file);
    return Unpacked{std::move(serializer), std::vector<std::uint8_t>(file.begin(), file.end())};
}

std::vector<std::uint8_t> packBsnesStateFile(const std::any& file, const PatchedData& data,
                                             std::size_t /*expected*/) {
    return bsnesStateFileWithBlock(std::any_cast<const std::vector<std::uint8_t>&>(file), data.data,
                                   data.at, data.patch);
}

}  // namespace brindlemoor::formats
