// The real message box: Ctrl+C copies the sentence, and a file name is shown
// as it is, never read as markup.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>

#include "party/StateFileError.h"
#include "tests/support/ui/ModalWatch.h"
#include "ui/ErrorMessages.h"

namespace brindlemoor::testing {
namespace {

TEST(ErrorMessageBox, CtrlCCopiesTheTextAndAFileNameIsNoMarkup) {
    const QString text = QString::fromStdString(failureMessage(
        FileCommand::Load, "/tmp/<b>x</b>.zs1", FileStep::CheckType, "not a regular file"));
    QGuiApplication::clipboard()->clear();
    QWidget owner;
    owner.show();
    QString shown;
    bool plain = false;
    bool active = false;
    ModalWatch watch([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) return;
        active = QTest::qWaitForWindowActive(box);
        if (active) QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        shown = box->text();
        plain = box->textFormat() == Qt::PlainText;
        box->accept();  // even when inactive: a box left open would hang the test
    });
    QtErrorMessages().showError(&owner, text);

    ASSERT_TRUE(active) << "the message box never became the active window";
    EXPECT_EQ(shown, text);
    EXPECT_TRUE(plain);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
}

}  // namespace
}  // namespace brindlemoor::testing
