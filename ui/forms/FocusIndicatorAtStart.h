#pragma once

class QWidget;

namespace brindlemoor {

// Has the window show where the keyboard focus is from the moment it is
// shown, as it does once the focus has moved by Tab. Qt draws the focus
// indicator only after a keyboard move, and showing a window forgets any.
void showFocusIndicatorAtStart(QWidget* window);

}  // namespace brindlemoor
