#pragma once

#include <array>
#include <cstdint>

namespace brindlemoor {

// One party member as it is stored in the state file: 96 bytes, little-endian,
// packed with no gaps (ExpP starts at byte 1). The in-memory form is a plain
// structure; BlockCodec converts it to and from the file's bytes.
struct PartyMember {
    std::uint8_t Level = 0;                   // record offset 0
    std::int32_t ExpP = 0;                    // 1
    std::int16_t HPR = 0;                     // 5
    std::int16_t PPR = 0;                     // 7
    std::array<std::uint8_t, 7> Reserved1{};  // 9
    std::uint8_t Offense = 0;                 // 16
    std::uint8_t Defense = 0;
    std::uint8_t Speed = 0;
    std::uint8_t Guts = 0;
    std::uint8_t Luck = 0;
    std::uint8_t Vitality = 0;
    std::uint8_t IQ = 0;
    std::uint8_t Offense2 = 0;  // 23: second copies of the stats
    std::uint8_t Defense2 = 0;
    std::uint8_t Speed2 = 0;
    std::uint8_t Guts2 = 0;
    std::uint8_t Luck2 = 0;
    std::uint8_t Vitality2 = 0;
    std::uint8_t IQ2 = 0;
    std::array<std::uint8_t, 34> Reserved2{};  // 30
    std::int16_t sHPL = 0;                     // 64
    std::int16_t HPL = 0;                      // 66
    std::array<std::uint8_t, 2> Reserved3{};   // 68
    std::int16_t sPPL = 0;                     // 70
    std::int16_t PPL = 0;                      // 72
    std::array<std::uint8_t, 22> Reserved4{};  // 74

    bool operator==(const PartyMember&) const = default;
};

}  // namespace brindlemoor
