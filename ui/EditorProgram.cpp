#include "ui/EditorProgram.h"

#include <QApplication>
#include <filesystem>
#include <system_error>

#include "ui/AccessibleInterfaces.h"
#include "ui/CommandLine.h"
#include "ui/FontConfigWarmUp.h"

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
    std::error_code noFolder;
    const std::filesystem::path here = std::filesystem::current_path(noFolder);
    const CommandLine line = parseCommandLine(argumentList(argc, argv), here.string());
    if (line.action != CommandLine::Action::Run) return printCommandLineText(line);

    FontConfigWarmUp fonts;
    // The menu bar stays inside the window (frmEditor), and the desktop is
    // never asked for a global one, which would also slow the start.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    // Ties the window to its menu entry and icon on desktops that match by id.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.BrindlemoorEditor"));
    installAccessibleInterfaces();
    fonts.wait();
    if (afterStart != nullptr) afterStart();
    EditorProgram program;
    program.show(line.fileName);
    return QApplication::exec();
}

}  // namespace brindlemoor
