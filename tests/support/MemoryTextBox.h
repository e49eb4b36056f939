#pragma once

#include <functional>
#include <string>

#include "fields/TextBox.h"

namespace brindlemoor {

// A text box without a window, behaving like the real one: setting a
// different text runs the change handler at once, nested inside setText;
// setting the text it already holds does nothing.
class MemoryTextBox final : public TextBox {
  public:
    std::function<void()> onChange;

    std::string text() const override { return text_; }
    void setText(const std::string& text) override;

  private:
    std::string text_;
};

}  // namespace brindlemoor
