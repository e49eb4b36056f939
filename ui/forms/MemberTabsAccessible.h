#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class QTabBar;

namespace brindlemoor {

// What a screen reader is told about the member strip's tab bar: its four
// tabs and nothing else. Qt's own interface also lists the bar's two scroll
// buttons, which this strip never shows, and always marks the current tab
// focused and never selected. Here the current tab is the selected one, and
// it is focused only while the bar has the keyboard focus; the bar itself then
// leaves the focused state to that tab.
class MemberTabBarAccessible : public QAccessibleWidget {
  public:
    explicit MemberTabBarAccessible(QTabBar* bar);
    ~MemberTabBarAccessible() override;
    MemberTabBarAccessible(const MemberTabBarAccessible&) = delete;
    MemberTabBarAccessible& operator=(const MemberTabBarAccessible&) = delete;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessible::State state() const override;
    // Named after the selected tab, as Qt names a tab bar.
    QString text(QAccessible::Text t) const override;

  private:
    QTabBar* tabBar() const;
    // Interfaces of the tabs handed out so far, by index; they have no object
    // of their own, so they are registered with Qt and deleted with the bar's.
    mutable QHash<int, QAccessible::Id> tabs_;
};

// The member strip around the tab bar. Its focus is the bar's (the bar is its
// focus proxy), so it never claims the focused state itself.
class MemberStripAccessible : public QAccessibleWidget {
  public:
    explicit MemberStripAccessible(QWidget* strip) : QAccessibleWidget(strip) {}
    QAccessible::State state() const override;
};

// One tab of the member strip. Pressing it (its one action) selects it.
class MemberTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    MemberTabAccessible(QTabBar* bar, int index);

    int index() const { return index_; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<QTabBar> bar_;
    int index_;
};

// Qt announces a widget that takes the keyboard focus, and for the tab bar
// that is the bar, not the tab that carries the focused state. This has the
// focused tab announced right after, whenever the bar takes the focus.
void announceFocusedTab(QTabBar* bar);

}  // namespace brindlemoor
