#pragma once

class QApplication;

namespace brindlemoor {

// On Wayland, a fixed-size window that is maximised (Qt's own title bar has
// a maximise button whatever the window's flags) takes the size the
// compositor gives it, as the protocol requires, with its content kept at
// its place; back to normal, it is fixed at its own size again. A window
// that kept its fixed size instead would break the protocol, and the
// compositor would end the program. Watches every top-level window of the
// application from the time it is first shown.
void keepMaximisedWindowsWhole(QApplication& app);

}  // namespace brindlemoor
