#pragma once

#include <QImage>

// Loads a compiled-in icon. It lives in a static library of its own so that
// the test reaches the icons the way the editor does: through a static
// library that links brindlemoor_resources privately.
QImage loadIcon(const char* path);
