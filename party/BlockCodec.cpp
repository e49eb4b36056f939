/*
 * Converts between party records in byte form and PartyMember fields, and between a whole block of
 * kMemberCount records and a PartyTable. Reader and Writer walk a record with a running position,
 * so the order of calls in decodeMember and encodeMember alone sets each field's offset. The two
 * functions must therefore list the fields in the same order. decodeBlock zero-fills a short input
 * and ignores bytes past the block.
 */
#include "party/BlockCodec.h"

#include <algorithm>
#include <cstring>

namespace brindlemoor {
namespace {

// Little-endian reads and writes at a running position; two's complement for
// the signed fields.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t, kRecordSize> bytes) : bytes_(bytes) {}

    std::uint8_t u8() { return bytes_[pos_++]; }
    // The unsigned value is reinterpreted as signed, so 0xFFFF becomes -1.
    std::int16_t s16() { return static_cast<std::int16_t>(unsignedLe(2)); }
    std::int32_t s32() { return static_cast<std::int32_t>(unsignedLe(4)); }
    template <std::size_t N>
    void raw(std::array<std::uint8_t, N>& out) {
        // Reserved bytes are copied as they stand, so they survive a decode and encode unchanged.
        std::memcpy(out.data(), bytes_.data() + pos_, N);
        pos_ += N;
    }

  private:
    std::uint32_t unsignedLe(int width) {
        std::uint32_t value = 0;
        // Bytes are read lowest first: 0x10 0x27 gives 0x2710 = 10000.
        for (int i = 0; i < width; ++i) value |= std::uint32_t{bytes_[pos_++]} << (8 * i);
        return value;
    }

    std::span<const std::uint8_t, kRecordSize> bytes_;
    // This is the offset of the next byte, and each read advances it by its width.
    std::size_t pos_ = 0;
};

class Writer {
  public:
    explicit Writer(RecordBytes& bytes) : bytes_(bytes) {}

    void u8(std::uint8_t value) { bytes_[pos_++] = value; }
    // Casting to uint16 first writes -1 as 0xFF 0xFF, the same two bytes that s16 reads back as
    // -1.
    void s16(std::int16_t value) { unsignedLe(static_cast<std::uint16_t>(value), 2); }
    void s32(std::int32_t value) { unsignedLe(static_cast<std::uint32_t>(value), 4); }
    template <std::size_t N>
    void raw(const std::array<std::uint8_t, N>& in) {
        std::memcpy(bytes_.data() + pos_, in.data(), N);
        pos_ += N;
    }

  private:
    // Bytes are written lowest first: 0x12345678 at width 4 becomes 78 56 34 12.
    void unsignedLe(std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes_[pos_++] = static_cast<std::uint8_t>(value >> (8 * i));
    }

    // Writes land directly in the caller's record.
    RecordBytes& bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

// The running offsets are Level 0, ExpP 1, HPR 5, PPR 7, Reserved1 9, stats 16, Reserved2 30, sHPL
// 64, HPL 66, Reserved3 68, sPPL 70, PPL 72 and Reserved4 74.
PartyMember decodeMember(std::span<const std::uint8_t, kRecordSize> bytes) {
    Reader in(bytes);
    PartyMember m;
    m.Level = in.u8();
    m.ExpP = in.s32();
    m.HPR = in.s16();
    m.PPR = in.s16();
    in.raw(m.Reserved1);
    // The order of the pointers is the byte order, from Offense at 16 to IQ2 at 29.
    for (std::uint8_t* stat :
         {&m.Offense, &m.Defense, &m.Speed, &m.Guts, &m.Luck, &m.Vitality, &m.IQ, &m.Offense2,
          &m.Defense2, &m.Speed2, &m.Guts2, &m.Luck2, &m.Vitality2, &m.IQ2}) {
        *stat = in.u8();
    }
    in.raw(m.Reserved2);
    m.sHPL = in.s16();
    m.HPL = in.s16();
    in.raw(m.Reserved3);
    m.sPPL = in.s16();
    m.PPL = in.s16();
    in.raw(m.Reserved4);
    return m;
}

RecordBytes encodeMember(const PartyMember& m) {
    // The record is zero-initialised, so any byte the writes don't reach stays zero.
    RecordBytes bytes{};
    Writer out(bytes);
    out.u8(m.Level);
    out.s32(m.ExpP);
    out.s16(m.HPR);
    out.s16(m.PPR);
    out.raw(m.Reserved1);
    // This must be the same order as decodeMember's list, or every stat would land one byte off.
    for (std::uint8_t stat :
         {m.Offense, m.Defense, m.Speed, m.Guts, m.Luck, m.Vitality, m.IQ, m.Offense2, m.Defense2,
          m.Speed2, m.Guts2, m.Luck2, m.Vitality2, m.IQ2}) {
        out.u8(stat);
    }
    out.raw(m.Reserved2);
    out.s16(m.sHPL);
    out.s16(m.HPL);
    out.raw(m.Reserved3);
    out.s16(m.sPPL);
    out.s16(m.PPL);
    out.raw(m.Reserved4);
    return bytes;
}

PartyTable decodeBlock(std::span<const std::uint8_t> bytes) {
    BlockBytes block{};  // what the file doesn't cover reads as zero
    // At most kBlockSize bytes are copied: a longer input's tail is ignored, and a shorter one
    // leaves zeros behind it.
    std::copy_n(bytes.begin(), std::min(bytes.size(), kBlockSize), block.begin());
    PartyTable party;
    // Members are numbered from 1. Record n starts at (n-1)*kRecordSize, so member 2 begins at
    // kRecordSize.
    for (int n = 1; n <= kMemberCount; ++n) {
        const auto record = std::span<const std::uint8_t, kRecordSize>(
            block.data() + static_cast<std::size_t>(n - 1) * kRecordSize, kRecordSize);
        party(n) = decodeMember(record);
    }
    return party;
}

BlockBytes encodeBlock(const PartyTable& party) {
    // The block is zero-filled, so any bytes the records don't cover stay zero.
    BlockBytes block{};
    for (int n = 1; n <= kMemberCount; ++n) {
        const RecordBytes record = encodeMember(party(n));
        std::copy(record.begin(), record.end(),
                  block.begin() + static_cast<std::ptrdiff_t>((n - 1) * kRecordSize));
    }
    return block;
}

}  // namespace brindlemoor
