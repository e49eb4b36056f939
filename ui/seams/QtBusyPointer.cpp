/*
 * Counts nested setBusy calls so each restore pops one override, and the destructor pops those
 * left.
 */
#include "ui/seams/QtBusyPointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace brindlemoor {

QtBusyPointer::~QtBusyPointer() {
    while (depth_ > 0) restore();
}

void QtBusyPointer::setBusy() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++depth_;
}

void QtBusyPointer::restore() {
    // An extra restore pops nothing.
    if (depth_ == 0) return;
    --depth_;
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace brindlemoor
