#pragma once

#include <array>
#include <string>
#include <vector>

#include "fields/FieldTable.h"
#include "fields/ShowMember.h"
#include "fields/ValueRule.h"
#include "party/Party.h"
#include "tests/support/MemoryTextBox.h"

namespace brindlemoor::testing {

// The editor's fifteen boxes without a window: wired to the value rule as the
// window wires them, one set of boxes for all four members, and shown by the
// window's own display step. Logs which boxes changed, in order, and how
// deep the rule's runs nested.
class EditorPanel {
  public:
    explicit EditorPanel(PartyState& state) : state_(state) {
        for (const FieldRow& row : fieldTable()) {
            MemoryTextBox& box = boxes_[static_cast<std::size_t>(row.box)];
            box.onChange = [this, &box, &row] { runRule(box, row); };
            panelBoxes_[static_cast<std::size_t>(row.box)] = &box;
        }
    }
    EditorPanel(const EditorPanel&) = delete;
    EditorPanel& operator=(const EditorPanel&) = delete;

    MemoryTextBox& box(Box which) { return boxes_[static_cast<std::size_t>(which)]; }
    const PanelBoxes& boxes() const { return panelBoxes_; }

    // A tab click: the member becomes current and every box shows its field.
    void show(int member) { ShowMember(state_, member, panelBoxes_); }

    // The whole text replaced at once, as a paste over a selection does.
    void paste(Box which, const std::string& text) { box(which).setText(text); }

    // Each change of a box's text, which runs its rule once.
    std::vector<Box>& changes() { return changes_; }
    int ruleRuns() const { return static_cast<int>(changes_.size()); }
    int deepestNesting() const { return deepest_; }

  private:
    void runRule(MemoryTextBox& box, const FieldRow& row) {
        changes_.push_back(row.box);
        if (++depth_ > deepest_) deepest_ = depth_;
        ApplyValueRule(box, row, state_);
        --depth_;
    }

    PartyState& state_;
    std::array<MemoryTextBox, kBoxCount> boxes_;
    PanelBoxes panelBoxes_{};
    std::vector<Box> changes_;
    int depth_ = 0;
    int deepest_ = 0;
};

}  // namespace brindlemoor::testing
