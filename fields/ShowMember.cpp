#include "fields/ShowMember.h"

#include <stdexcept>
#include <string>

#include "fields/DisplayText.h"
#include "fields/ValueRule.h"

namespace brindlemoor {

void ShowMember(PartyState& state, int member, const PanelBoxes& boxes) {
    if (!PartyTable::isMemberNumber(member)) throw std::out_of_range("no party member to show");
    state.CurrentMember = static_cast<std::uint8_t>(member);
    for (const FieldRow& row : fieldTable()) {
        TextBox& box = *boxes[static_cast<std::size_t>(row.box)];
        const std::string text = DisplayText(row.read(state.Party(member)));
        // Setting the text a box already shows is no change, so its handling
        // doesn't run; the record must still be normalised (a second stat copy
        // set to its stat, for one), so the rule runs here instead.
        if (box.text() == text) {
            ApplyValueRule(box, row, state);
        } else {
            box.setText(text);
        }
    }
}

}  // namespace brindlemoor
