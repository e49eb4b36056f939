// The baseline: an empty QMainWindow, started the same way as the editor.
#include <QApplication>
#include <QMainWindow>

#include "bench/startup/FirstExposeProbe.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    reportFirstExposeAndQuit();
    QMainWindow window;
    window.show();
    return QApplication::exec();
}
