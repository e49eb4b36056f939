#include "ui/forms/MemberTabsAccessible.h"

#include <QEvent>
#include <QTabBar>
#include <QWidget>

namespace brindlemoor {

MemberTabBarAccessible::MemberTabBarAccessible(QTabBar* bar)
    : QAccessibleWidget(bar, QAccessible::PageTabList) {}

MemberTabBarAccessible::~MemberTabBarAccessible() {
    for (QAccessible::Id id : std::as_const(tabs_)) QAccessible::deleteAccessibleInterface(id);
}

QTabBar* MemberTabBarAccessible::tabBar() const {
    return static_cast<QTabBar*>(object());
}

int MemberTabBarAccessible::childCount() const {
    return tabBar()->count();
}

QAccessibleInterface* MemberTabBarAccessible::child(int index) const {
    if (index < 0 || index >= tabBar()->count()) return nullptr;
    if (const QAccessible::Id id = tabs_.value(index)) return QAccessible::accessibleInterface(id);
    auto* tab = new MemberTabAccessible(tabBar(), index);
    tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
}

int MemberTabBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* tab = dynamic_cast<const MemberTabAccessible*>(child);
    if (tab == nullptr || !tab->isValid()) return -1;
    return tab->parent() == this ? tab->index() : -1;
}

QAccessibleInterface* MemberTabBarAccessible::childAt(int x, int y) const {
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* tab = child(i);
        if (tab != nullptr && tab->rect().contains(x, y)) return tab;
    }
    return nullptr;
}

QAccessibleInterface* MemberTabBarAccessible::focusChild() const {
    return tabBar()->hasFocus() ? child(tabBar()->currentIndex()) : nullptr;
}

QAccessible::State MemberTabBarAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    if (tabBar()->currentIndex() >= 0) s.focused = false;
    return s;
}

QString MemberTabBarAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && tabBar()->accessibleName().isEmpty()) {
        if (QAccessibleInterface* selected = child(tabBar()->currentIndex())) {
            return selected->text(t);
        }
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State MemberStripAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    if (widget()->focusProxy() != nullptr) s.focused = false;
    return s;
}

MemberTabAccessible::MemberTabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

bool MemberTabAccessible::isValid() const {
    return bar_ != nullptr && index_ < bar_->count();
}

QWindow* MemberTabAccessible::window() const {
    QAccessibleInterface* bar = parent();
    return bar != nullptr ? bar->window() : nullptr;
}

QAccessibleInterface* MemberTabAccessible::parent() const {
    return bar_ != nullptr ? QAccessible::queryAccessibleInterface(bar_.data()) : nullptr;
}

QString MemberTabAccessible::text(QAccessible::Text t) const {
    if (!isValid()) return {};
    switch (t) {
        case QAccessible::Name: {
            QString name = bar_->accessibleTabName(index_);
            if (!name.isEmpty()) return name;
            QString caption = bar_->tabText(index_);
            return caption.remove(QLatin1Char('&'));
        }
        case QAccessible::Description:
            return bar_->tabToolTip(index_);
        default:
            return {};
    }
}

QRect MemberTabAccessible::rect() const {
    if (!isValid()) return {};
    const QRect tab = bar_->tabRect(index_);
    return {bar_->mapToGlobal(tab.topLeft()), tab.size()};
}

QAccessible::State MemberTabAccessible::state() const {
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    const bool current = index_ == bar_->currentIndex();
    s.disabled = !bar_->isEnabled() || !bar_->isTabEnabled(index_);
    s.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
    s.focusable = bar_->focusPolicy() != Qt::NoFocus;
    s.selectable = true;
    s.selected = current;
    s.focused = current && bar_->hasFocus();
    return s;
}

void* MemberTabAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList MemberTabAccessible::actionNames() const {
    return {pressAction()};
}

void MemberTabAccessible::doAction(const QString& actionName) {
    if (isValid() && actionName == pressAction()) bar_->setCurrentIndex(index_);
}

namespace {

class FocusedTabAnnouncer : public QObject {
  public:
    explicit FocusedTabAnnouncer(QTabBar* bar) : QObject(bar), bar_(bar) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Queued, so that it follows Qt's own announcement of the bar.
        if (watched == bar_ && event->type() == QEvent::FocusIn) {
            QMetaObject::invokeMethod(this, &FocusedTabAnnouncer::announce, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    void announce() {
        if (!QAccessible::isActive() || !bar_->hasFocus() || bar_->currentIndex() < 0) return;
        QAccessibleEvent focus(bar_, QAccessible::Focus);
        focus.setChild(bar_->currentIndex());
        QAccessible::updateAccessibility(&focus);
    }

    QTabBar* bar_;
};

}  // namespace

void announceFocusedTab(QTabBar* bar) {
    bar->installEventFilter(new FocusedTabAnnouncer(bar));
}

}  // namespace brindlemoor
