#pragma once

#include <QDialog>

class QLabel;
class QMargins;
class QPlainTextEdit;

namespace brindlemoor {

// The credits window: title, credits and two contact lines on black. It has
// no behaviour of its own; the user closes it with the title bar.
class frmAbout : public QDialog {
    Q_OBJECT

  public:
    explicit frmAbout(QWidget* owner);

    // The eight lines, each ended by a line feed, the last one too.
    static QString aboutText();

  private:
    void centreOnOwner();
    void centreOnOwner(const QMargins& frame);

    QLabel* lblAbout;
    QPlainTextEdit* txtAbout;
    QLabel* imgAbout;
};

}  // namespace brindlemoor
