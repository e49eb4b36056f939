#include "ui/GraphicalSession.h"

#include <QFileInfo>

namespace brindlemoor {
namespace {

bool isSet(const EnvironmentLookup& variable, const char* name) {
    const char* value = variable(name);
    return value != nullptr && *value != '\0';
}

// -platform NAME or -display NAME among Qt's own options, with one dash or
// two and with or without "=": Qt then knows where to go without the
// environment.
bool namesAPlatform(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--")) break;  // file names from here on
        if (!argument.startsWith(QLatin1Char('-'))) continue;
        QString option = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        option = option.section(QLatin1Char('='), 0, 0);
        if (option == QLatin1String("platform") || option == QLatin1String("display")) return true;
    }
    return false;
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
    return kAlwaysADesktop || namesAPlatform(arguments) || isSet(variable, "QT_QPA_PLATFORM") ||
           isSet(variable, "DISPLAY") || isSet(variable, "WAYLAND_DISPLAY");
}

QString noGraphicalSessionText(const QStringList& arguments) {
    QString program =
        arguments.isEmpty() ? QString() : QFileInfo(arguments.constFirst()).fileName();
    if (program.isEmpty()) program = QStringLiteral("brindlemoor-editor");
    return QStringLiteral("%1: no graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)\n")
        .arg(program);
}

}  // namespace brindlemoor
