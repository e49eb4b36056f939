#pragma once

#include <string>

namespace brindlemoor {

// The little the value rule needs of a text box. setText must run the box's
// change handling synchronously before it returns whenever the text changes,
// and that handling may call setText again (re-entry on the same thread).
class TextBox {
  public:
    virtual ~TextBox() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

}  // namespace brindlemoor
