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

// The box's object name ("txtLevel"), known at compile time, so that every
// per-box table (the field table here, the window's in ui/) can be checked
// against the Box order when it is compiled.
constexpr std::string_view boxObjectName(Box box) {
    switch (box) {
        case Box::txtLevel:
            return "txtLevel";
        case Box::txtExpP:
            return "txtExpP";
        case Box::txtHPR:
            return "txtHPR";
        case Box::txtPPR:
            return "txtPPR";
        case Box::txtOffense:
            return "txtOffense";
        case Box::txtDefense:
            return "txtDefense";
        case Box::txtSpeed:
            return "txtSpeed";
        case Box::txtGuts:
            return "txtGuts";
        case Box::txtLuck:
            return "txtLuck";
        case Box::txtVitality:
            return "txtVitality";
        case Box::txtIQ:
            return "txtIQ";
        case Box::txtsHPL:
            return "txtsHPL";
        case Box::txtHPL:
            return "txtHPL";
        case Box::txtsPPL:
            return "txtsPPL";
        case Box::txtPPL:
            return "txtPPL";
    }
    return {};
}

// Whether a per-box table has one row for each box, in Box order (row i is
// for Box i). The tables keep their box in a member named box.
template <typename Row, std::size_t N>
constexpr bool rowsInBoxOrder(const std::array<Row, N>& rows) {
    if (N != kBoxCount) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].box != static_cast<Box>(i)) return false;
    }
    return true;
}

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
