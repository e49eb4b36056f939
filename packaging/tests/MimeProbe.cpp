// brindlemoor_mime_probe FILE...
// Prints, one a line, the MIME type Qt gives each file from its name and
// contents, so that the file type test sees what Qt programs (and KDE's file
// manager) see, not only what GLib sees. Qt reads the same XDG_DATA_DIRS.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QString>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: brindlemoor_mime_probe FILE...\n", stderr);
        return 2;
    }
    const QMimeDatabase db;
    for (int i = 1; i < argc; ++i) {
        const QString name = db.mimeTypeForFile(QString::fromLocal8Bit(argv[i])).name();
        std::printf("%s\n", qPrintable(name));
    }
    return 0;
}
