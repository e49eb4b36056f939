/*
 * Builds, at compile time, the table that ties each of the fifteen boxes to its field's reader,
 * writer and maximum. Compile-time checks confirm that the rows follow Box order and carry their
 * box's own name. Stat rows write through writeStat, which stores the value into the field and
 * then into its copy. fieldRow relies on the row order to index by Box directly.
 */
#include "fields/FieldTable.h"

#include <type_traits>

namespace brindlemoor {
namespace {

// Widens any field type to int64, so a single reader signature serves every row.
template <auto Field>
std::int64_t readField(const PartyMember& m) {
    return m.*Field;
}

// The value is already limited to the field's range, so the cast is exact.
template <auto Field>
void writeField(PartyMember& m, std::int32_t value) {
    using T = std::remove_reference_t<decltype(m.*Field)>;
    m.*Field = static_cast<T>(value);
}

// A stat is stored twice: the stat, then its second copy.
template <auto Field, auto Copy>
void writeStat(PartyMember& m, std::int32_t value) {
    writeField<Field>(m, value);
    writeField<Copy>(m, value);
}

using M = PartyMember;

// #box turns the box name into the row's name string, so a mismatch with the Box name fails
// rowsNamedAfterTheirBox.
#define PLAIN(box, field, max)                                                    \
    FieldRow {                                                                    \
        Box::box, #box, max, false, &readField<&M::field>, &writeField<&M::field> \
    }
// Pastes 2 onto the field name to get its copy, e.g. STAT(txtOffense, Offense) writes Offense and
// then Offense2, with the maximum fixed at 255.
#define STAT(box, field)                                                                      \
    FieldRow {                                                                                \
        Box::box, #box, 255, true, &readField<&M::field>, &writeStat<&M::field, &M::field##2> \
    }

constexpr std::array<FieldRow, kBoxCount> kFieldTable{{
    PLAIN(txtLevel, Level, 255),
    PLAIN(txtExpP, ExpP, 2147483),  // seven digits, not the 32-bit limit
    PLAIN(txtHPR, HPR, 9999),
    PLAIN(txtPPR, PPR, 9999),
    STAT(txtOffense, Offense),
    STAT(txtDefense, Defense),
    STAT(txtSpeed, Speed),
    STAT(txtGuts, Guts),
    STAT(txtLuck, Luck),
    STAT(txtVitality, Vitality),
    STAT(txtIQ, IQ),
    PLAIN(txtsHPL, sHPL, 9999),
    PLAIN(txtHPL, HPL, 9999),
    PLAIN(txtsPPL, sPPL, 9999),
    PLAIN(txtPPL, PPL, 9999),
}};

#undef PLAIN
#undef STAT

constexpr bool rowsNamedAfterTheirBox() {
    for (const FieldRow& row : kFieldTable) {
        if (row.boxName != boxObjectName(row.box)) return false;
    }
    return true;
}
static_assert(rowsInBoxOrder(kFieldTable), "fieldRow() indexes the table by Box");
static_assert(rowsNamedAfterTheirBox(), "each row names its own box");

}  // namespace

const std::array<FieldRow, kBoxCount>& fieldTable() {
    return kFieldTable;
}

const FieldRow& fieldRow(Box box) {
    // Does no range check, so box must be a declared Box value; the static_assert above guarantees
    // that row i holds Box i.
    return kFieldTable[static_cast<std::size_t>(box)];
}

}  // namespace brindlemoor
