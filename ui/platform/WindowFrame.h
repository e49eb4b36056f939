#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <functional>

class QWidget;

namespace brindlemoor {

// Whether a program places its own windows on this platform. Wayland
// compositors place every window themselves and ignore a position the
// program asks for, so there the frame is never asked for nor centred.
bool programPlacesWindows();

// The title bar and borders the window manager puts around a top-level
// window, in logical pixels. A window that has been shown has them already.
// One that has not is not framed yet, so on X11 the window manager is asked
// what it will add (_NET_REQUEST_FRAME_EXTENTS) and its answer awaited
// briefly; that creates the native window, unmapped. Empty where there is no
// window manager, where it does not answer in time, and on platforms that
// place windows themselves, where nothing is asked. An answer that comes
// late, within seconds, is handed to `onLateAnswer` once, so that the window
// can be placed again with it.
QMargins frameMarginsOf(QWidget* window,
                        const std::function<void(const QMargins&)>& onLateAnswer = {});

// The margins of a window's frame as Qt knows them (empty before it is shown).
QMargins knownFrameMargins(const QWidget* window);

// Places the window so that its frame, the window grown by `margins`, has its
// centre at `centre` and lies inside `area` as far as it fits. Does nothing
// where the program does not place its windows.
void centreFrame(QWidget* window, const QMargins& margins, QPoint centre, const QRect& area);

}  // namespace brindlemoor
