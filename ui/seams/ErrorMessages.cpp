#include "ui/seams/ErrorMessages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

#include "ui/platform/CoreText.h"

namespace brindlemoor {
namespace {

// What every box of the program shares: its text taken as plain text, and
// its text for Ctrl+C and for a screen reader.
void prepareBox(QMessageBox& box, const QString& text) {
    box.setTextFormat(Qt::PlainText);  // a file name is no markup
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A screen reader announces an alert by its title and description: the
    // description carries the whole sentence, not just "Brindlemoor Editor".
    box.setAccessibleDescription(text);
    // Ctrl+C copies the sentence, ready to paste into a bug report.
    auto* copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, &box,
                     [text] { QGuiApplication::clipboard()->setText(text); });
}

}  // namespace

void QtErrorMessages::showError(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kMessageTitle), text, QMessageBox::Ok,
                    owner);
    prepareBox(box, text);
    box.exec();
}

bool QtErrorMessages::askOverwrite(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kMessageTitle), text,
                    QMessageBox::NoButton, owner);
    prepareBox(box, text);
    QPushButton* overwrite = box.addButton(QStringLiteral("&Overwrite"), QMessageBox::AcceptRole);
    overwrite->setObjectName(QStringLiteral("btnOverwrite"));
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    cancel->setText(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter and Escape both keep the file as it is; overwriting takes a choice.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == overwrite;
}

QString overwriteQuestion(const std::string& fileName) {
    return QStringLiteral(
               "The party in \"%1\" has changed on disk since it was loaded. "
               "Overwrite it with the values in this window?")
        .arg(fromCoreText(fileName));
}

}  // namespace brindlemoor
