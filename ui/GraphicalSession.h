#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace brindlemoor {

// Reads one environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Whether Qt has a window system to open the window on: a platform named by
// -platform or QT_QPA_PLATFORM, a display named by -display, or DISPLAY or
// WAYLAND_DISPLAY set. An empty variable counts as not set, as it does for
// Qt. Without any of them Qt would abort the program with its own puzzle.
// On Windows there is always one.
bool hasGraphicalSession(const QStringList& arguments, const EnvironmentLookup& variable);

// The one line printed instead, naming the program as arguments[0] does.
QString noGraphicalSessionText(const QStringList& arguments);

}  // namespace brindlemoor
