#pragma once

#include <array>

#include "fields/FieldTable.h"
#include "fields/TextBox.h"
#include "party/Party.h"

namespace brindlemoor {

// The panel's fifteen boxes, indexed by Box. Each box's change handling must
// be ApplyValueRule with its own row, as TextBox describes.
using PanelBoxes = std::array<TextBox*, kBoxCount>;

// The display step of a tab click: member (1 to 4) becomes CurrentMember, then
// each box, in field-table order, is set to the display text of its field in
// Party(member). Each change runs the box's value rule, which stores the
// limited value back, so showing a member also normalises its record. Throws
// std::out_of_range for any other member number, with nothing changed.
void ShowMember(PartyState& state, int member, const PanelBoxes& boxes);

}  // namespace brindlemoor
