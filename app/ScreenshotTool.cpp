// Renders the editor window (with a made-up state file loaded) and the about
// window to PNG files, off screen, as drawn at scale factor 1 (editor.png,
// about.png) and 2 (editor@2x.png, about@2x.png):
//   brindlemoor-screenshots OUTPUT_FOLDER
// Qt reads its scale factor only at start, so the tool runs itself once more
// for scale 2. Given a factor, a run writes the pictures at that factor only:
//   brindlemoor-screenshots OUTPUT_FOLDER FACTOR
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "party/BlockCodec.h"
#include "ui/ErrorMessages.h"
#include "ui/StateFileDialog.h"
#include "ui/frmAbout.h"
#include "ui/frmEditor.h"

namespace {

using namespace brindlemoor;

// Picks the prepared file without showing anything.
class FixedChoice final : public StateFileDialog {
  public:
    explicit FixedChoice(std::string fileName) : fileName_(std::move(fileName)) {}
    Result show(QWidget*, std::string& chosen) override {
        chosen = fileName_;
        return Result::Chosen;
    }

  private:
    std::string fileName_;
};

class PrintedMessages final : public ErrorMessages {
  public:
    void showError(QWidget*, const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        failed = true;
    }
    // The tool never saves; were it asked, it would leave the file alone.
    bool askOverwrite(QWidget*, const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return false;
    }
    bool failed = false;
};

PartyTable sampleParty() {
    PartyTable party;
    PartyMember& first = party(1);
    first.Level = 23;
    first.ExpP = 48210;
    first.HPL = 187;
    first.HPR = 164;
    first.sHPL = 187;
    first.PPL = 96;
    first.PPR = 81;
    first.sPPL = 96;
    first.Offense = first.Offense2 = 54;
    first.Defense = first.Defense2 = 61;
    first.Speed = first.Speed2 = 38;
    first.Guts = first.Guts2 = 27;
    first.Luck = first.Luck2 = 19;
    first.Vitality = first.Vitality2 = 33;
    first.IQ = first.IQ2 = 42;
    for (int n = 2; n <= kMemberCount; ++n) {
        party(n) = first;
        party(n).Level = static_cast<std::uint8_t>(first.Level - 2 * n);
    }
    return party;
}

// A state file of the right size: noise around a known party block.
std::string writeFixture(const std::filesystem::path& folder) {
    std::vector<char> bytes(static_cast<std::size_t>(kBlockOffset) + kBlockSize + 1024);
    std::mt19937 noise(1);
    for (char& byte : bytes) byte = static_cast<char>(noise() & 0xFF);
    const BlockBytes block = encodeBlock(sampleParty());
    std::copy(block.begin(), block.end(), bytes.begin() + kBlockOffset);
    const std::filesystem::path file = folder / "sample.zs1";
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out ? file.string() : std::string();
}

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

    char folderTemplate[] = "/tmp/brindlemoor-screenshots-XXXXXX";
    if (mkdtemp(folderTemplate) == nullptr) return 1;
    const std::filesystem::path folder(folderTemplate);
    const std::string fixture = writeFixture(folder);

    PartyState state;
    FixedChoice dialog(fixture);
    PrintedMessages messages;
    bool ok = !fixture.empty();
    {
        frmEditor editor(state, dialog, messages);
        editor.show();
        editor.mnuFileLoad_Click();
        ok = ok && !messages.failed;
        editor.box(Box::txtLevel)->setFocus();
        QApplication::processEvents();
        ok = save(editor, output, QStringLiteral("editor%1.png").arg(suffix)) && ok;

        frmAbout about(&editor);
        about.show();
        QApplication::processEvents();
        ok = save(about, output, QStringLiteral("about%1.png").arg(suffix)) && ok;
    }
    std::filesystem::remove_all(folder);
    if (factor.isEmpty()) {
        std::fflush(stdout);  // the second run's lines come after this run's
        const QStringList atTwice = {QString::fromLocal8Bit(argv[1]), QStringLiteral("2")};
        ok = QProcess::execute(QCoreApplication::applicationFilePath(), atTwice) == 0 && ok;
    }
    return ok ? 0 : 1;
}
