#pragma once

#include <QStringList>
#include <cstdio>

namespace brindlemoor {

// Watches the window system's start, from before QApplication until the
// first window is shown. Qt ends the program with abort() and a core dump
// when no platform plugin starts, after lines of its own (and, on Wayland,
// of libwayland's) that send the user the wrong way. While the watch runs,
// standard error is held back and Qt's messages are read; a fatal one ends
// the program with status 1 and the one line of platformFailureText. Once
// the window is up, what was held back is printed as it came. One watch at
// a time.
class PlatformStartWatch {
  public:
    explicit PlatformStartWatch(QStringList arguments);
    ~PlatformStartWatch();
    PlatformStartWatch(const PlatformStartWatch&) = delete;
    PlatformStartWatch& operator=(const PlatformStartWatch&) = delete;

    // The window is up: stops watching and prints what was held back.
    void finish();

  private:
    void releaseStandardError();

    QStringList arguments_;
    std::FILE* heldBack_ = nullptr;
    int standardError_ = -1;  // a copy of the real one while held back
    bool watching_ = false;

    friend struct PlatformStartWatchAccess;
};

}  // namespace brindlemoor
