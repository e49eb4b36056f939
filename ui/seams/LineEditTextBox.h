#pragma once

#include <string>

#include "fields/TextBox.h"

class QLineEdit;

namespace brindlemoor {

// A QLineEdit seen by the value rule. QLineEdit emits textChanged inside
// setText, so the box's change handling runs nested in the assignment, as the
// rule expects. Setting the text the box already shows emits nothing.
class LineEditTextBox final : public TextBox {
  public:
    explicit LineEditTextBox(QLineEdit* edit) : edit_(edit) {}

    std::string text() const override;
    void setText(const std::string& text) override;

    QLineEdit* lineEdit() const { return edit_; }

  private:
    QLineEdit* edit_;
};

}  // namespace brindlemoor
