#include "ErrorMessages.h"

#include <QMessageBox>

namespace brindlemoor {

void QtErrorMessages::showError(QWidget* owner, const QString& text) {
    QMessageBox::warning(owner, QString::fromLatin1(kMessageTitle), text);
}

}  // namespace brindlemoor
