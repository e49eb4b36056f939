// The baseline: a QMainWindow with a menu bar like the editor's and nothing
// else, started the same way as the editor. Its menu draws text, so it loads
// the font list as every window with text must; what the editor costs on
// top is its own.
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "bench/startup/FirstExposeProbe.h"

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    reportFirstExposeAndQuit();
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Load"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    file->addAction(QStringLiteral("&Save"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    file->addAction(QStringLiteral("&Exit"));
    window.menuBar()->addAction(QStringLiteral("&About"));
    window.show();
    return QApplication::exec();
}
