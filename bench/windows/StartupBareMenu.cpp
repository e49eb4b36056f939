// The baseline on Windows: a QMainWindow with a menu bar holding File > Exit,
// started the same way as the editor and built against the same Qt.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "bench/startup/FirstExposeProbe.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    reportFirstExposeAndQuit();
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("E&xit"), &app, &QApplication::quit);
    window.show();
    return QApplication::exec();
}
