#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "party/PartyMember.h"

namespace brindlemoor {

// The fifteen boxes, in the order the display step fills them.
enum class Box {
    txtLevel,
    txtExpP,
    txtHPR,
    txtPPR,
    txtOffense,
    txtDefense,
    txtSpeed,
    txtGuts,
    txtLuck,
    txtVitality,
    txtIQ,
    txtsHPL,
    txtHPL,
    txtsPPL,
    txtPPL,
};

inline constexpr std::size_t kBoxCount = 15;

// One row of the field table: which box edits which field(s) and its limit.
struct FieldRow {
    Box box;
    std::string_view boxName;  // "txtLevel"
    std::int32_t maximum;      // the minimum is always 0
    bool hasSecondCopy;        // the seven stats keep a second copy
    std::int64_t (*read)(const PartyMember&);
    // Stores an already limited value into the field, then its second copy.
    void (*write)(PartyMember&, std::int32_t);
};

// The rows in display order; fieldTable()[i].box == static_cast<Box>(i).
const std::array<FieldRow, kBoxCount>& fieldTable();
const FieldRow& fieldRow(Box box);

}  // namespace brindlemoor
