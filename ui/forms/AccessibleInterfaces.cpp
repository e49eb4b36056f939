#include "ui/forms/AccessibleInterfaces.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTabBar>
#include <QTabWidget>

#include "ui/forms/AboutTextAccessible.h"
#include "ui/forms/AboutTextView.h"
#include "ui/forms/MemberPanel.h"
#include "ui/forms/MemberTabsAccessible.h"

namespace brindlemoor {
namespace {

// Asked with each class name of the object's class and its bases, most
// derived first; an answer of nullptr leaves the object to Qt.
QAccessibleInterface* programInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(MemberPanel::staticMetaObject.className())) {
        return new QAccessibleWidget(static_cast<MemberPanel*>(object), QAccessible::Grouping);
    }
    // The program's one tab strip is the member strip.
    if (className == QLatin1String(QTabBar::staticMetaObject.className())) {
        return new MemberTabBarAccessible(static_cast<QTabBar*>(object));
    }
    if (className == QLatin1String(QTabWidget::staticMetaObject.className())) {
        return new MemberStripAccessible(static_cast<QTabWidget*>(object));
    }
    if (className == QLatin1String(AboutTextView::staticMetaObject.className())) {
        return new AboutTextAccessible(static_cast<AboutTextView*>(object));
    }
    return nullptr;
}

}  // namespace

void installAccessibleInterfaces() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(programInterface);
}

}  // namespace brindlemoor
