#include "fields/ValueRule.h"

#include <cmath>

#include "fields/DisplayText.h"
#include "fields/NumberReading.h"

namespace brindlemoor {

void Process::LimitBox(TextBox& box, std::int32_t maximum) {
    // Each rewrite runs the box's change handling again, nested in setText.
    if (ReadNumber(box.text()) > maximum) box.setText(DisplayText(maximum));
    if (ReadNumber(box.text()) < 0) box.setText("0");
}

std::int32_t RoundToField(double value, std::int32_t maximum) {
    if (std::isnan(value) || value <= 0) return 0;
    if (value >= maximum) return maximum;
    // Halves go to the even neighbour; done by hand so that the floating-point
    // rounding mode can't change it.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded += 1.0;
    return rounded >= maximum ? maximum : static_cast<std::int32_t>(rounded);
}

void ApplyValueRule(TextBox& box, const FieldRow& row, PartyState& state) {
    Process::LimitBox(box, row.maximum);
    PartyMember* record = state.currentRecord();
    if (record == nullptr) return;  // no member shown yet: nothing to store into
    row.write(*record, RoundToField(ReadNumber(box.text()), row.maximum));
}

}  // namespace brindlemoor
