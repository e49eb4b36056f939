#include "ui/forms/MemberPanel.h"

#include <QEvent>
#include <QTabWidget>

#include "ui/forms/AccessibleText.h"

namespace brindlemoor {

MemberPanel::MemberPanel(QWidget* parent) : QWidget(parent) {
    describe();
}

void MemberPanel::follow(QTabWidget* tabs) {
    auto name = [this](int index) { setAccessibleName(memberPanelAccessibleName(index + 1)); };
    name(tabs->currentIndex());
    connect(tabs, &QTabWidget::currentChanged, this, name);
}

void MemberPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) describe();
    QWidget::changeEvent(event);
}

void MemberPanel::describe() {
    const QString description = isEnabled() ? QString() : memberPanelDisabledDescription();
    if (accessibleDescription() != description) setAccessibleDescription(description);
}

}  // namespace brindlemoor
