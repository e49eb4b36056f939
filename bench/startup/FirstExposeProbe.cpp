#include "bench/startup/FirstExposeProbe.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace {

class FirstExposeFilter final : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (seen_ || event->type() != QEvent::Expose) return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (window != nullptr && window->isExposed()) {
            seen_ = true;
            // The window paints while this event is handled; report after it.
            QTimer::singleShot(0, [] {
                // CPU time of all threads so far, which the machine's other
                // work disturbs less than the wall-clock time.
                timespec cpu{};
                ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
                char line[64];
                const int length = std::snprintf(
                    line, sizeof line, "shown %lld\n",
                    static_cast<long long>(cpu.tv_sec) * 1'000'000 + cpu.tv_nsec / 1000);
                [[maybe_unused]] const ssize_t written =
                    ::write(STDOUT_FILENO, line, static_cast<std::size_t>(length));
                QCoreApplication::quit();
            });
        }
        return false;
    }

  private:
    bool seen_ = false;
};

}  // namespace

void reportFirstExposeAndQuit() {
    QCoreApplication::instance()->installEventFilter(
        new FirstExposeFilter(QCoreApplication::instance()));
}
