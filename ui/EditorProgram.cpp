#include "EditorProgram.h"

#include <QApplication>

#include "FontConfigWarmUp.h"

namespace brindlemoor {

EditorProgram::EditorProgram() : editor_(state_, dialog_, messages_) {}

void EditorProgram::show() {
    editor_.centreOnScreen();
    editor_.show();
}

int runEditorProgram(int& argc, char** argv, void (*afterStart)()) {
    FontConfigWarmUp fonts;
    QApplication app(argc, argv);
    // Ties the window to its menu entry and icon on desktops that match by id.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.BrindlemoorEditor"));
    fonts.wait();
    if (afterStart != nullptr) afterStart();
    EditorProgram program;
    program.show();
    return QApplication::exec();
}

}  // namespace brindlemoor
