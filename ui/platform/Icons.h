#pragma once

#include <QIcon>

namespace brindlemoor {

// The lettering logo (the editor window's icon and the about window's
// picture) and the about window's information bubble, each with its images
// from 16 to 256 pixels, so that Qt and the desktop pick a sharp one at any
// size and scale factor.
QIcon logoIcon();
QIcon aboutIcon();

}  // namespace brindlemoor
