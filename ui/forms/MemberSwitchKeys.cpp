#include "ui/forms/MemberSwitchKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

namespace brindlemoor {
namespace {

void addKey(QWidget* window, QTabWidget* tabs, const QKeySequence& key, int step) {
    auto* shortcut = new QShortcut(key, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, tabs, [tabs, step] {
        const int count = tabs->count();
        if (count < 2) return;
        tabs->setCurrentIndex((tabs->currentIndex() + step + count) % count);
    });
}

}  // namespace

void addMemberSwitchKeys(QWidget* window, QTabWidget* tabs) {
    addKey(window, tabs, QKeySequence(Qt::CTRL | Qt::Key_Tab), +1);
    addKey(window, tabs, QKeySequence(Qt::CTRL | Qt::Key_PageDown), +1);
    // Shift+Tab arrives as Backtab. Under X11 Qt matches it to Ctrl+Shift+Tab
    // (and Ctrl+Backtab), elsewhere only to Ctrl+Shift+Backtab; no platform
    // matches both of these two, so neither press is ever ambiguous.
    addKey(window, tabs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    addKey(window, tabs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    addKey(window, tabs, QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
}

}  // namespace brindlemoor
