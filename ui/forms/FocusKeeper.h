#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace brindlemoor {

// Brings the window back to the front when a modal window of its own closes,
// with the focus where it was, should the window system not do so itself.
// Made on the stack before the modal window opens; does its work on leaving.
class FocusKeeper {
  public:
    explicit FocusKeeper(QWidget* window) : window_(window), widget_(QApplication::focusWidget()) {}
    ~FocusKeeper() {
        if (!window_ || !window_->isVisible()) return;
        if (!window_->isActiveWindow()) window_->activateWindow();
        if (widget_ && widget_->window() == window_ && widget_->isVisible() &&
            widget_->isEnabled()) {
            widget_->setFocus();
        }
    }
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;

  private:
    QPointer<QWidget> window_;
    QPointer<QWidget> widget_;
};

}  // namespace brindlemoor
