#pragma once

namespace brindlemoor {

// The application-wide busy pointer, shown while a state file is accessed.
// The window supplies the real one; the core only sets and restores it.
class BusyPointer {
  public:
    virtual ~BusyPointer() = default;
    virtual void setBusy() = 0;
    virtual void restore() = 0;
};

class NoBusyPointer final : public BusyPointer {
  public:
    void setBusy() override {}
    void restore() override {}
};

// Sets the busy pointer for one scope and restores it on every way out.
class BusyScope {
  public:
    explicit BusyScope(BusyPointer& pointer) : pointer_(pointer) { pointer_.setBusy(); }
    ~BusyScope() { pointer_.restore(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    BusyPointer& pointer_;
};

}  // namespace brindlemoor
