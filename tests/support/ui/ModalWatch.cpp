/*
 * Polls every 10 ms for the application's active modal widget and passes each newly visible one to
 * the handler once, counting how many it has passed.
 */
#include "tests/support/ui/ModalWatch.h"

#include <QApplication>

namespace brindlemoor::testing {

ModalWatch::ModalWatch(std::function<void(QWidget*)> handle) : handle_(std::move(handle)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(10);
}

void ModalWatch::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // Because last_ is a QPointer it becomes null if that window is deleted, so a later window
    // reusing the address is still handed over.
    if (modal == nullptr || !modal->isVisible() || modal == last_) return;
    last_ = modal;
    ++handled_;
    handle_(modal);
}

}  // namespace brindlemoor::testing
