#pragma once

#include <cstdint>

#include "fields/FieldTable.h"
#include "fields/TextBox.h"
#include "party/Party.h"

namespace brindlemoor::Process {

// Forces the box's text into 0..maximum: a number above maximum becomes the
// display text of maximum, then one below 0 becomes "0". Any other text stays
// exactly as typed.
void LimitBox(TextBox& box, std::int32_t maximum);

}  // namespace brindlemoor::Process

namespace brindlemoor {

// The change handling of one box: LimitBox, then store the rounded value
// (halves to even) into the field of Party(CurrentMember), then into the
// stat's second copy. Nothing is stored while no member is shown.
void ApplyValueRule(TextBox& box, const FieldRow& row, PartyState& state);

// Rounds to the nearest integer, halves to the even one (2.5 -> 2, 3.5 -> 4),
// and clamps into 0..maximum (NaN reads as 0).
std::int32_t RoundToField(double value, std::int32_t maximum);

}  // namespace brindlemoor
