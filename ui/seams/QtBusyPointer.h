#pragma once

#include "party/BusyPointer.h"

namespace brindlemoor {

// The busy pointer as Qt's application override cursor. Every setBusy is
// undone by exactly one restore, so the override never outlives file access
// and never pops a cursor that someone else set.
class QtBusyPointer final : public BusyPointer {
  public:
    QtBusyPointer() = default;
    ~QtBusyPointer() override;
    QtBusyPointer(const QtBusyPointer&) = delete;
    QtBusyPointer& operator=(const QtBusyPointer&) = delete;

    void setBusy() override;
    void restore() override;

  private:
    int depth_ = 0;
};

}  // namespace brindlemoor
