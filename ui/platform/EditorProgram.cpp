#include "ui/platform/EditorProgram.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/forms/AccessibleInterfaces.h"
#include "ui/platform/CommandLine.h"
#include "ui/platform/CoreText.h"
#include "ui/platform/FontConfigWarmUp.h"
#include "ui/platform/GraphicalSession.h"
#include "ui/platform/MaximisedWindows.h"
#include "ui/platform/PlatformStartWatch.h"

namespace brindlemoor {

EditorProgram::EditorProgram() : editor_(state_, dialog_, messages_) {}

void EditorProgram::show(const std::string& fileName) {
    editor_.centreOnScreen();
    editor_.show();
    if (fileName.empty()) return;
    // From the event loop, so that a message about it has a window to sit on.
    QMetaObject::invokeMethod(
        &editor_, [this, fileName] { editor_.openState(fileName); }, Qt::QueuedConnection);
}

int runEditorProgram(int& argc, char** argv, void (*afterStart)()) {
    const std::string here = coreWorkingDirectory();
    const QStringList arguments = argumentList(argc, argv);
    CommandLine line = parseCommandLine(arguments, here, argumentBytes(argc, argv));
    if (line.action != CommandLine::Action::Run) return printCommandLineText(line);
    // Before QApplication, which would abort without a window system.
    if (!hasGraphicalSession(arguments, [](const char* name) { return std::getenv(name); })) {
        std::fputs(noGraphicalSessionText(arguments).toLocal8Bit().constData(), stderr);
        return 1;
    }

    // From here until the window shows, a window system that cannot start
    // ends the program with one line instead of Qt's abort.
    PlatformStartWatch platformStart(arguments);
    FontConfigWarmUp fonts;
    // The menu bar stays inside the window (frmEditor), and the desktop is
    // never asked for a global one, which would also slow the start.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    if constexpr (kArgvMayLoseCharacters) {
        line = parseCommandLine(QCoreApplication::arguments(), here);
        if (line.action != CommandLine::Action::Run) return printCommandLineText(line);
    }
    // Ties the window to its menu entry and icon on desktops that match by id.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.BrindlemoorEditor"));
    installAccessibleInterfaces();
    keepMaximisedWindowsWhole(app);
    fonts.wait();
    if (afterStart != nullptr) afterStart();
    EditorProgram program;
    program.show(line.fileName);
    platformStart.finish();
    return QApplication::exec();
}

}  // namespace brindlemoor
