#pragma once

class QTabWidget;
class QWidget;

namespace brindlemoor {

// Ctrl+Tab and Ctrl+PageDown choose the next member, Ctrl+Shift+Tab and
// Ctrl+PageUp the previous one, wherever the focus is in window: the boxes
// lie in front of the tab strip, not inside it, so the strip's own keys
// would only work while the strip has the focus. Like the strip's own keys
// they wrap from the last tab to the first. Each change goes through the
// strip, so it runs what a click on the tab runs.
void addMemberSwitchKeys(QWidget* window, QTabWidget* tabs);

}  // namespace brindlemoor
