#include "ui/ErrorMessages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QShortcut>

namespace brindlemoor {

void QtErrorMessages::showError(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kMessageTitle), text, QMessageBox::Ok,
                    owner);
    box.setTextFormat(Qt::PlainText);  // a file name is no markup
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A screen reader announces an alert by its title and description: the
    // description carries the whole sentence, not just "Brindlemoor Editor".
    box.setAccessibleDescription(text);
    // Ctrl+C copies the sentence, ready to paste into a bug report.
    auto* copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, &box,
                     [text] { QGuiApplication::clipboard()->setText(text); });
    box.exec();
}

}  // namespace brindlemoor
