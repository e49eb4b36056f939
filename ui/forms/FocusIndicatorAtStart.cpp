#include "ui/forms/FocusIndicatorAtStart.h"

#include <QEvent>
#include <QWidget>

namespace brindlemoor {
namespace {

class FocusIndicatorAtShow : public QObject {
  public:
    explicit FocusIndicatorAtShow(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The Show event comes after Qt has cleared the flag for the showing.
        if (watched == window_ && event->type() == QEvent::Show) {
            window_->setAttribute(Qt::WA_KeyboardFocusChange);
        }
        return false;
    }

  private:
    QWidget* window_;
};

}  // namespace

void showFocusIndicatorAtStart(QWidget* window) {
    window->installEventFilter(new FocusIndicatorAtShow(window));
}

}  // namespace brindlemoor
