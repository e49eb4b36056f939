#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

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

// A window system plugin Qt tried at start, in the order tried, and whether
// it was installed at all.
struct PlatformAttempt {
    QString plugin;
    bool installed = true;
};

// The one line printed when no window system could start (a display that
// isn't there, a plugin that doesn't exist): what failed and which setting
// chose it, DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM or Qt's -platform and
// -display options. Of the plugins tried, the first whose display is named
// is reported, else the first; without any, the one the settings ask for.
QString platformFailureText(const QStringList& arguments, const EnvironmentLookup& variable,
                            const std::vector<PlatformAttempt>& attempts);

}  // namespace brindlemoor
