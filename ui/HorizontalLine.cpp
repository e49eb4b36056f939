#include "ui/HorizontalLine.h"

#include <QPainter>

namespace brindlemoor {

HorizontalLine::HorizontalLine(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Plain);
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
