#pragma once

#include <array>
#include <string>
#include <string_view>

#include "fields/DisplayText.h"
#include "fields/FieldTable.h"
#include "fields/ValueRule.h"
#include "party/Party.h"
#include "tests/support/MemoryTextBox.h"

namespace brindlemoor::testing {

// The editor's fifteen boxes without a window: wired to the value rule as the
// window wires them, one set of boxes for all four members, and the display
// step a tab click runs. Counts how often the rule ran and how deep it nested.
class EditorPanel {
  public:
    explicit EditorPanel(PartyState& state) : state_(state) {
        for (const FieldRow& row : fieldTable()) {
            MemoryTextBox& box = boxes_[static_cast<std::size_t>(row.box)];
            box.onChange = [this, &box, &row] { runRule(box, row); };
        }
    }
    EditorPanel(const EditorPanel&) = delete;
    EditorPanel& operator=(const EditorPanel&) = delete;

    MemoryTextBox& box(Box which) { return boxes_[static_cast<std::size_t>(which)]; }

    // A tab click: the member becomes current and every box shows its field.
    // A box that already shows the text still runs its rule, so the record
    // is normalised all the same.
    void show(int member) {
        state_.CurrentMember = static_cast<std::uint8_t>(member);
        for (const FieldRow& row : fieldTable()) {
            MemoryTextBox& target = box(row.box);
            const std::string text = DisplayText(row.read(state_.Party(member)));
            if (target.text() == text) {
                runRule(target, row);
            } else {
                target.setText(text);
            }
        }
    }

    // The whole text replaced at once, as a paste over a selection does.
    void paste(Box which, const std::string& text) { box(which).setText(text); }

    // One change per key, each appended to what the box shows by then.
    void type(Box which, std::string_view keys) {
        for (char key : keys) box(which).setText(box(which).text() + key);
    }

    void backspace(Box which) {
        std::string text = box(which).text();
        if (text.empty()) return;
        text.pop_back();
        box(which).setText(text);
    }

    int ruleRuns() const { return runs_; }
    int deepestNesting() const { return deepest_; }

  private:
    void runRule(MemoryTextBox& box, const FieldRow& row) {
        ++runs_;
        if (++depth_ > deepest_) deepest_ = depth_;
        ApplyValueRule(box, row, state_);
        --depth_;
    }

    PartyState& state_;
    std::array<MemoryTextBox, kBoxCount> boxes_;
    int runs_ = 0;
    int depth_ = 0;
    int deepest_ = 0;
};

}  // namespace brindlemoor::testing
