/*
 * Keeps text in memory; an unchanged setText never reaches onChange.
 */
#include "tests/support/MemoryTextBox.h"

namespace brindlemoor {

void MemoryTextBox::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    if (onChange) onChange();
}

}  // namespace brindlemoor
