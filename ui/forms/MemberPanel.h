#pragma once

#include <QWidget>

class QTabWidget;

namespace brindlemoor {

// The panel of boxes in front of the member strip's pages. A screen reader
// meets it as a group named after the member it shows ("Party member 2"), so
// the member is named when the focus enters the panel and is an ancestor of
// every box. While it is disabled, before a state is loaded, its description
// says how to open one.
class MemberPanel : public QWidget {
    Q_OBJECT

  public:
    explicit MemberPanel(QWidget* parent);

    // Names the panel after the strip's current tab, now and on every switch.
    void follow(QTabWidget* tabs);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void describe();
};

}  // namespace brindlemoor
