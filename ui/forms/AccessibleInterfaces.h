#pragma once

namespace brindlemoor {

// Puts this program's own accessibility interfaces in front of Qt's: the
// member panel as a named group, the member strip and its tabs
// (MemberTabsAccessible) and the about text (AboutTextAccessible). Qt asks the handler installed
// last first, and QApplication installs its own when it starts, so this is called after the
// QApplication exists. Calling it again does nothing.
void installAccessibleInterfaces();

}  // namespace brindlemoor
