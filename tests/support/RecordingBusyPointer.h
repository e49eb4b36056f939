#pragma once

#include "party/BusyPointer.h"

namespace brindlemoor::testing {

// Counts how the busy pointer was used; a restore without a set is recorded
// as a fault.
class RecordingBusyPointer final : public BusyPointer {
  public:
    void setBusy() override {
        ++sets;
        ++depth;
    }
    void restore() override {
        ++restores;
        if (--depth < 0) unbalanced = true;
    }
    bool isBusy() const { return depth > 0; }
    bool untouched() const { return sets == 0 && restores == 0; }

    int sets = 0;
    int restores = 0;
    int depth = 0;
    bool unbalanced = false;
};

}  // namespace brindlemoor::testing
