#include "ui/platform/MaximisedWindows.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace brindlemoor {
namespace {

// The size limits a window had before it grew, kept on the window itself.
constexpr const char* kNormalLimits = "brindlemoorNormalLimits";
constexpr const char* kWatched = "brindlemoorWatchedStates";

bool fillsTheScreen(Qt::WindowStates states) {
    return (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

void followState(QWidget* window, Qt::WindowStates states) {
    const QVariant normal = window->property(kNormalLimits);
    QLayout* layout = window->layout();
    if (fillsTheScreen(states) && !normal.isValid()) {
        window->setProperty(kNormalLimits,
                            QVariantList{window->minimumSize(), window->maximumSize(),
                                         layout != nullptr ? int(layout->sizeConstraint()) : -1});
        // A layout that fixes the window's size would fix it again.
        if (layout != nullptr && layout->sizeConstraint() == QLayout::SetFixedSize)
            layout->setSizeConstraint(QLayout::SetMinimumSize);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else if (!fillsTheScreen(states) && normal.isValid()) {
        const QVariantList limits = normal.toList();
        window->setProperty(kNormalLimits, QVariant());
        if (layout != nullptr && limits.at(2).toInt() >= 0)
            layout->setSizeConstraint(QLayout::SizeConstraint(limits.at(2).toInt()));
        window->setMinimumSize(limits.at(0).toSize());
        window->setMaximumSize(limits.at(1).toSize());
    }
}

class WindowStateWatch final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (!object->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(object);
        // The compositor's answer, taken: only now may a window that leaves
        // the maximised state shrink back, or weston would still hold it to
        // the maximised size.
        if (event->type() == QEvent::WindowStateChange && widget->property(kWatched).isValid())
            followState(widget, widget->windowState());
        if (event->type() != QEvent::Show) return false;
        QWindow* handle = widget->windowHandle();
        if (!widget->isWindow() || handle == nullptr || widget->property(kWatched).isValid())
            return false;
        if (widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip) return false;
        widget->setProperty(kWatched, true);
        // The signal comes as the window asks for the state, before the
        // compositor answers with the size it must then take: the window may
        // grow from here on.
        QPointer<QWidget> guarded(widget);
        connect(handle, &QWindow::windowStateChanged, widget, [guarded](Qt::WindowState state) {
            if (guarded && fillsTheScreen(state)) followState(guarded, state);
        });
        return false;
    }
};

}  // namespace

void keepMaximisedWindowsWhole(QApplication& app) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    app.installEventFilter(new WindowStateWatch(&app));
}

}  // namespace brindlemoor
