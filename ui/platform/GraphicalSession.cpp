#include "ui/platform/GraphicalSession.h"

#include <QFileInfo>
#include <optional>

namespace brindlemoor {
namespace {

const char* valueOf(const EnvironmentLookup& variable, const char* name) {
    const char* value = variable(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

bool isSet(const EnvironmentLookup& variable, const char* name) {
    return valueOf(variable, name) != nullptr;
}

// The value of one of Qt's own options, -NAME VALUE or -NAME=VALUE, with one
// dash or two: Qt then knows where to go without the environment.
std::optional<QString> optionValue(const QStringList& arguments, QLatin1String name) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--")) break;  // file names from here on
        if (!argument.startsWith(QLatin1Char('-'))) continue;
        const QString option = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        if (option.section(QLatin1Char('='), 0, 0) != name) continue;
        if (option.contains(QLatin1Char('='))) return option.section(QLatin1Char('='), 1);
        return i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
    }
    return std::nullopt;
}

QString programName(const QStringList& arguments) {
    QString program =
        arguments.isEmpty() ? QString() : QFileInfo(arguments.constFirst()).fileName();
    return program.isEmpty() ? QStringLiteral("brindlemoor-editor") : program;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Which setting asked for a plugin by name, with its value: " (QT_QPA_PLATFORM
// is "xcb")" style, for lines where another setting is the one at fault.
struct PlatformChoice {
    QString setting;  // empty: Qt chose by itself
    QString value;
};

PlatformChoice platformChoice(const QStringList& arguments, const EnvironmentLookup& variable) {
    if (const auto option = optionValue(arguments, QLatin1String("platform")))
        return {QStringLiteral("-platform"), *option};
    if (const char* value = valueOf(variable, "QT_QPA_PLATFORM"))
        return {QStringLiteral("QT_QPA_PLATFORM"), QString::fromLocal8Bit(value)};
    return {};
}

QString xcbFailure(const QStringList& arguments, const EnvironmentLookup& variable,
                   const PlatformChoice& choice) {
    if (const auto option = optionValue(arguments, QLatin1String("display")))
        return QStringLiteral("cannot connect to the X display %1 (-display)").arg(quoted(*option));
    if (const char* display = valueOf(variable, "DISPLAY"))
        return QStringLiteral("cannot connect to the X display %1 (DISPLAY)")
            .arg(quoted(QString::fromLocal8Bit(display)));
    QString line = QStringLiteral("cannot connect to an X display (DISPLAY is not set");
    if (!choice.setting.isEmpty())
        line += QStringLiteral("; %1 is %2").arg(choice.setting, quoted(choice.value));
    return line + QLatin1Char(')');
}

QString waylandFailure(const EnvironmentLookup& variable) {
    const char* display = valueOf(variable, "WAYLAND_DISPLAY");
    if (display == nullptr)
        return QStringLiteral(
            "cannot connect to the Wayland display \"wayland-0\" (WAYLAND_DISPLAY is not set)");
    QString line = QStringLiteral("cannot connect to the Wayland display %1 (WAYLAND_DISPLAY")
                       .arg(quoted(QString::fromLocal8Bit(display)));
    // A name without a folder is looked for in XDG_RUNTIME_DIR.
    if (*display != '/' && !isSet(variable, "XDG_RUNTIME_DIR"))
        line += QStringLiteral("; XDG_RUNTIME_DIR is not set");
    return line + QLatin1Char(')');
}

bool isXcb(const QString& plugin) {
    return plugin.compare(QLatin1String("xcb"), Qt::CaseInsensitive) == 0;
}

bool isWayland(const QString& plugin) {
    return plugin.startsWith(QLatin1String("wayland"), Qt::CaseInsensitive);
}

// Of several plugins tried, the one whose display was named: Qt may try
// Wayland first by itself (XDG_SESSION_TYPE) where only DISPLAY is set.
PlatformAttempt attemptToReport(const QStringList& arguments, const EnvironmentLookup& variable,
                                const std::vector<PlatformAttempt>& attempts) {
    for (const PlatformAttempt& attempt : attempts) {
        if (!attempt.installed) continue;
        if (isXcb(attempt.plugin) &&
            (optionValue(arguments, QLatin1String("display")) || isSet(variable, "DISPLAY")))
            return attempt;
        if (isWayland(attempt.plugin) && isSet(variable, "WAYLAND_DISPLAY")) return attempt;
    }
    return attempts.front();
}

}  // namespace

bool hasGraphicalSession(const QStringList& arguments, const EnvironmentLookup& variable) {
    // Every Windows session has its desktop, and Qt's platform there needs no
    // variable to find it.
#if defined(_WIN32)
    constexpr bool kAlwaysADesktop = true;
#else
    constexpr bool kAlwaysADesktop = false;
#endif
    return kAlwaysADesktop || optionValue(arguments, QLatin1String("platform")) ||
           optionValue(arguments, QLatin1String("display")) || isSet(variable, "QT_QPA_PLATFORM") ||
           isSet(variable, "DISPLAY") || isSet(variable, "WAYLAND_DISPLAY");
}

QString noGraphicalSessionText(const QStringList& arguments) {
    return QStringLiteral("%1: no graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)\n")
        .arg(programName(arguments));
}

QString platformFailureText(const QStringList& arguments, const EnvironmentLookup& variable,
                            const std::vector<PlatformAttempt>& attempts) {
    const PlatformChoice choice = platformChoice(arguments, variable);
    // QT_QPA_PLATFORM may list plugins to try in turn, each with options
    // after a colon: "wayland;xcb", "vnc:size=800x600".
    PlatformAttempt reported{
        choice.value.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0)};
    if (!attempts.empty()) reported = attemptToReport(arguments, variable, attempts);
    const QString chosenBy =
        choice.setting.isEmpty() ? QStringLiteral("QT_QPA_PLATFORM") : choice.setting;

    QString line;
    if (reported.plugin.isEmpty()) {
        line = QStringLiteral("no window system could be started");
    } else if (!reported.installed) {
        line = QStringLiteral("there is no window system plugin %1 (%2)")
                   .arg(quoted(reported.plugin), chosenBy);
    } else if (isXcb(reported.plugin)) {
        line = xcbFailure(arguments, variable, choice);
    } else if (isWayland(reported.plugin)) {
        line = waylandFailure(variable);
    } else {
        line = QStringLiteral("the window system plugin %1 could not start (%2)")
                   .arg(quoted(reported.plugin), chosenBy);
    }
    return QStringLiteral("%1: %2\n").arg(programName(arguments), line);
}

}  // namespace brindlemoor
