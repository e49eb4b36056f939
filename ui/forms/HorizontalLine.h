#pragma once

#include <QFrame>

namespace brindlemoor {

// A straight horizontal line in the window's text colour, filling its
// one-pixel-high rectangle, so that it shows at every scale factor.
class HorizontalLine : public QFrame {
    Q_OBJECT

  public:
    explicit HorizontalLine(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace brindlemoor
