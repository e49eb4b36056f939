#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace brindlemoor::testing {

// Hands each modal window that comes up to the test, once, from inside the
// window's own event loop, where the test can look at it and close it. The
// watch is the test's own object: its timer ends with it, so nothing of it
// fires into a later test.
class ModalWatch {
  public:
    explicit ModalWatch(std::function<void(QWidget*)> handle);
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    // How many modal windows it has handed over.
    int handled() const { return handled_; }

  private:
    void poll();

    std::function<void(QWidget*)> handle_;
    // The last window handed over, so that a handler which waits inside its
    // window's event loop isn't handed the same window again.
    QPointer<QWidget> last_;
    int handled_ = 0;
    QTimer timer_;
};

}  // namespace brindlemoor::testing
