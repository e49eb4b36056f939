/*
 * Hands the line edit's text to and from std::string, converting as UTF-8 both ways.
 */
#include "ui/seams/LineEditTextBox.h"

#include <QLineEdit>

namespace brindlemoor {

std::string LineEditTextBox::text() const {
    return edit_->text().toStdString();
}

void LineEditTextBox::setText(const std::string& text) {
    edit_->setText(QString::fromStdString(text));
}

}  // namespace brindlemoor
