#pragma once

#include <QPlainTextEdit>

namespace brindlemoor {

// The about window's read-only text: selectable by mouse and keyboard, but
// it draws no caret. A cursor width of 0 is not enough: at fractional scale
// factors Qt draws a caret of width 0 as a one-pixel line.
class AboutTextView : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit AboutTextView(QWidget* parent);

  protected:
    // Paints the text and its selection as QPlainTextEdit does, without the
    // caret.
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace brindlemoor
