// The real file dialog behind the Load command, driven from inside its own
// modal loop: its filter, where it starts, and how a choice and a cancel end.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <functional>

#include "tests/support/TempFile.h"
#include "tests/support/ui/ModalWatch.h"
#include "ui/seams/StateFileDialog.h"

namespace brindlemoor::testing {
namespace {

// Runs `act` on the file dialog once it is up, for as long as the watch lives.
[[nodiscard]] ModalWatch whenDialogShows(const std::function<void(QFileDialog*)>& act) {
    return ModalWatch([act](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) act(dialog);
    });
}

class StateFileDialogTest : public ::testing::Test {
  protected:
    TempDir folder;
    const std::string first = folder.write("first.zs1", Bytes(16, 1));
    const std::string second = folder.write("second.zst", Bytes(16, 2));
    QWidget owner;
    QtStateFileDialog dialog;
};

TEST_F(StateFileDialogTest, OffersTheStateFiltersAndReturnsTheChosenPath) {
    ModalWatch watch = whenDialogShows([this](QFileDialog* shown) {
        const QStringList filters{"Zsnes States (*.zs*)",
                                  "Snes9x Snapshots (*.00[0-9] *.oops *.frz)",
                                  "RetroArch States (*.state *.state[0-9]* *.state.auto)",
                                  "Mednafen States (*.mc[0-9] *.mca)",
                                  "bsnes States (*.bst *.bsz)",
                                  "ares States (*.bs[1-9])",
                                  "Mesen States (*.mss)",
                                  "All files (*)"};
        EXPECT_EQ(shown->nameFilters(), filters);
        EXPECT_EQ(shown->selectedNameFilter(), "Zsnes States (*.zs*)");
        EXPECT_EQ(shown->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(shown->parentWidget(), &owner);
        shown->selectFile(QString::fromStdString(first));
        static_cast<QDialog*>(shown)->accept();  // as the Open button does
    });
    std::string chosen;
    EXPECT_EQ(dialog.show(&owner, "", chosen), StateFileDialog::Result::Chosen);
    EXPECT_EQ(chosen, first);
}

TEST_F(StateFileDialogTest, StartsAtTheGivenFile) {
    ModalWatch watch = whenDialogShows([this](QFileDialog* shown) {
        EXPECT_EQ(shown->selectedFiles(), QStringList{QString::fromStdString(second)});
        static_cast<QDialog*>(shown)->accept();  // as the Open button does
    });
    std::string chosen;
    EXPECT_EQ(dialog.show(&owner, second, chosen), StateFileDialog::Result::Chosen);
    EXPECT_EQ(chosen, second);
}

TEST_F(StateFileDialogTest, CancelIsToldApartFromAChoice) {
    ModalWatch watch = whenDialogShows([this](QFileDialog* shown) {
        shown->selectFile(QString::fromStdString(second));
        shown->reject();
    });
    std::string chosen = "untouched";
    EXPECT_EQ(dialog.show(&owner, first, chosen), StateFileDialog::Result::Cancelled);
    EXPECT_EQ(chosen, "untouched");
}

// Which filter lists which of the names each emulator gives its states. The
// dialog matches a name against a filter's patterns as QDir does.
TEST(StateFileFilterTest, EachEmulatorsNamesAreListedUnderItsFilter) {
    const struct {
        const char* name;
        int filter;  // the first filter that lists it
    } kNames[] = {
        {"game.zst", 0},    {"game.zs1", 0},     {"game.zs9", 0},        {"game.000", 1},
        {"game.009", 1},    {"game.oops", 1},    {"game.frz", 1},        {"game.state", 2},
        {"game.state1", 2}, {"game.state12", 2}, {"game.state.auto", 2}, {"game.mc0", 3},
        {"game.mc9", 3},    {"game.mca", 3},     {"Slot 1.bst", 4},      {"game.bsz", 4},
        {"game.bs1", 5},    {"game.bs9", 5},     {"game_1.mss", 6},      {"game.sfc", 7},
        {"game.010", 7},    {"game.mcb", 7},     {"game.statex", 7},     {"game.bs0", 7},
    };
    const QRegularExpression patterns(QStringLiteral("\\((.*)\\)$"));
    for (const auto& [name, expected] : kNames) {
        int first = -1;
        for (int i = 0; first < 0 && i < static_cast<int>(std::size(kStateFileFilters)); ++i) {
            const QString filter = QString::fromLatin1(kStateFileFilters[i]);
            const QStringList globs = patterns.match(filter).captured(1).split(' ');
            if (QDir::match(globs, QString::fromLatin1(name))) first = i;
        }
        EXPECT_EQ(first, expected) << name;
    }
}

}  // namespace
}  // namespace brindlemoor::testing
