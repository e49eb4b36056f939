#include "ui/forms/HorizontalLine.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace brindlemoor {
namespace {

// Qt exposes a plain QFrame as an unnamed frame, which a screen reader
// announces as an empty container; a line is a separator.
QAccessibleInterface* lineAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String(HorizontalLine::staticMetaObject.className())) return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    return widget != nullptr ? new QAccessibleWidget(widget, QAccessible::Separator) : nullptr;
}

}  // namespace

HorizontalLine::HorizontalLine(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Plain);
    static const bool installed = [] {
        QAccessible::installFactory(&lineAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void HorizontalLine::paintEvent(QPaintEvent*) {
    // QFrame centres a pen on the top edge of a frame one pixel high. At a
    // scale factor like 1.25 that pen lands on the device pixel row above the
    // widget and is clipped away. Filling the widget's own rectangle covers
    // at least one whole device pixel row at any factor from 1 up.
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(foregroundRole()));
}

}  // namespace brindlemoor
