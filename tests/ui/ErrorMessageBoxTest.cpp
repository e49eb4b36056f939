// The real message box: Ctrl+C copies the sentence, and a file name is shown
// as it is, never read as markup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "ui/ErrorMessages.h"

namespace brindlemoor::testing {
namespace {

TEST(ErrorMessageBox, CtrlCCopiesTheTextAndAFileNameIsNoMarkup) {
    const QString text =
        QStringLiteral(R"(Could not load "/tmp/<b>x</b>.zs1": it is not a regular file.)");
    QGuiApplication::clipboard()->clear();
    QWidget owner;
    owner.show();
    QString shown;
    bool plain = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !QTest::qWaitForWindowActive(box)) return;
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        shown = box->text();
        plain = box->textFormat() == Qt::PlainText;
        box->accept();
    });
    QtErrorMessages().showError(&owner, text);

    EXPECT_EQ(shown, text);
    EXPECT_TRUE(plain);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
}

}  // namespace
}  // namespace brindlemoor::testing
