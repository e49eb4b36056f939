// Renders the editor window (with the window tests' sample state loaded) and
// the about window to PNG files, off screen, as drawn at scale factor 1
// (editor.png, about.png) and 2 (editor@2x.png, about@2x.png):
//   brindlemoor-screenshots OUTPUT_FOLDER
// Qt reads its scale factor only at start, so the tool runs itself once more
// for scale 2. Given a factor, a run writes the pictures at that factor only:
//   brindlemoor-screenshots OUTPUT_FOLDER FACTOR
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <cstdio>
#include <exception>
#include <string>

#include "tests/support/TempFile.h"
#include "tests/support/ui/EditorHarness.h"
#include "tests/support/ui/SampleState.h"
#include "ui/forms/frmAbout.h"
#include "ui/forms/frmEditor.h"

namespace {

using namespace brindlemoor;
using namespace brindlemoor::testing;

bool save(QWidget& widget, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    if (!widget.grab().save(path, "PNG")) {
        std::fprintf(stderr, "Could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [SCALE_FACTOR]\n", argv[0]);
        return 2;
    }
    const QString factor = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!factor.isEmpty()) qputenv("QT_SCALE_FACTOR", factor.toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir output(QString::fromLocal8Bit(argv[1]));
    const QString suffix = factor.isEmpty() ? QString() : QStringLiteral("@%1x").arg(factor);

    // The window tests' sample state, in a folder removed at the end.
    bool ok = true;
    try {
        const TempDir folder;
        const std::string fixture = folder.write("sample.zs1", stateFileBytes(sampleParty()));

        PartyState state;
        ScriptedDialog dialog;
        RecordingMessages messages;
        dialog.choose(fixture);
        frmEditor editor(state, dialog, messages);
        editor.show();
        editor.mnuFileLoad_Click();
        for (const QString& text : messages.shown) std::fprintf(stderr, "%s\n", qPrintable(text));
        ok = messages.shown.empty();
        editor.box(Box::txtLevel)->setFocus();
        QApplication::processEvents();
        ok = save(editor, output, QStringLiteral("editor%1.png").arg(suffix)) && ok;

        frmAbout about(&editor);
        about.show();
        QApplication::processEvents();
        ok = save(about, output, QStringLiteral("about%1.png").arg(suffix)) && ok;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    if (factor.isEmpty()) {
        std::fflush(stdout);  // the second run's lines come after this run's
        const QStringList atTwice = {QString::fromLocal8Bit(argv[1]), QStringLiteral("2")};
        ok = QProcess::execute(QCoreApplication::applicationFilePath(), atTwice) == 0 && ok;
    }
    return ok ? 0 : 1;
}
