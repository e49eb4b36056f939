// The real file dialog behind the Load command, driven from inside its own
// modal loop: its filter, where it starts, and how a choice and a cancel end.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <functional>

#include "tests/support/TempFile.h"
#include "tests/support/ui/ModalWatch.h"
#include "ui/StateFileDialog.h"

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

TEST_F(StateFileDialogTest, OffersTheStateFilterAndReturnsTheChosenPath) {
    ModalWatch watch = whenDialogShows([this](QFileDialog* shown) {
        EXPECT_EQ(shown->nameFilters(), QStringList{"Zsnes States (*.zs*)"});
        EXPECT_EQ(shown->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(shown->parentWidget(), &owner);
        shown->selectFile(QString::fromStdString(first));
        static_cast<QDialog*>(shown)->accept();  // as the Open button does
    });
    std::string chosen;
    EXPECT_EQ(dialog.show(&owner, chosen), StateFileDialog::Result::Chosen);
    EXPECT_EQ(chosen, first);
    EXPECT_TRUE(dialog.FileName.empty()) << "the window decides when the name is kept";
}

TEST_F(StateFileDialogTest, StartsAtTheRememberedFile) {
    dialog.FileName = second;
    ModalWatch watch = whenDialogShows([this](QFileDialog* shown) {
        EXPECT_EQ(shown->selectedFiles(), QStringList{QString::fromStdString(second)});
        static_cast<QDialog*>(shown)->accept();  // as the Open button does
    });
    std::string chosen;
    EXPECT_EQ(dialog.show(&owner, chosen), StateFileDialog::Result::Chosen);
    EXPECT_EQ(chosen, second);
}

TEST_F(StateFileDialogTest, CancelIsToldApartFromAChoice) {
    dialog.FileName = first;
    ModalWatch watch = whenDialogShows([this](QFileDialog* shown) {
        shown->selectFile(QString::fromStdString(second));
        shown->reject();
    });
    std::string chosen = "untouched";
    EXPECT_EQ(dialog.show(&owner, chosen), StateFileDialog::Result::Cancelled);
    EXPECT_EQ(chosen, "untouched");
    EXPECT_EQ(dialog.FileName, first);
}

}  // namespace
}  // namespace brindlemoor::testing
