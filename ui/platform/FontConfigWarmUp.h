#pragma once

#include <thread>

namespace brindlemoor {

// Loads fontconfig's configuration on a second thread while Qt connects to
// the display. Parsing that configuration is the largest single cost of the
// first text the editor draws; done alongside the platform's own start-up it
// no longer delays the window. Only fontconfig is touched on that thread, and
// wait() returns before any window exists.
// On Windows, which has no fontconfig, it does nothing
// (FontConfigWarmUpNone.cpp).
class FontConfigWarmUp {
  public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    void wait();

  private:
    std::thread thread_;
};

}  // namespace brindlemoor
