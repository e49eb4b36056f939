// The real message box: Ctrl+C copies the sentence, and a file name is shown
// as it is, never read as markup.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "party/StateFileError.h"
#include "tests/support/ui/ModalWatch.h"
#include "ui/seams/ErrorMessages.h"

namespace brindlemoor::testing {
namespace {

TEST(ErrorMessageBox, CtrlCCopiesTheTextAndAFileNameIsNoMarkup) {
    // The path contains tag-like text, so a box that read its text as rich text would show
    // different text than the sentence built here.
    const QString text = QString::fromStdString(failureMessage(
        FileCommand::Load, "/tmp/<b>x</b>.zs1", FileStep::CheckType, "not a regular file"));
    // Emptying the clipboard first makes the final comparison show that the box itself copied the
    // text.
    QGuiApplication::clipboard()->clear();
    QWidget owner;
    owner.show();
    QString shown;
    bool plain = false;
    bool active = false;
    // The callback captures locals by reference and records the box while showError's modal run is
    // still open, because the box is gone once that call returns.
    ModalWatch watch([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) return;
        // Ctrl+C is sent only to an active box, since key clicks to an inactive window may not
        // reach it.
        active = QTest::qWaitForWindowActive(box);
        if (active) QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        shown = box->text();
        plain = box->textFormat() == Qt::PlainText;
        box->accept();  // even when inactive: a box left open would hang the test
    });
    // showError does not return until the box has been closed, which the callback does with
    // accept().
    QtErrorMessages().showError(&owner, text);

    ASSERT_TRUE(active) << "the message box never became the active window";
    EXPECT_EQ(shown, text);
    EXPECT_TRUE(plain);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
}

// The question before a save replaces a party that changed on disk.
struct QuestionAnswer {
    // The label becomes the suffix of each generated test name.
    const char* label;
    // Answers the box as the user would.
    std::function<void(QMessageBox*)> answer;
    // The value askOverwrite must return for this answer.
    bool overwrite;
};

class OverwriteQuestionBox : public ::testing::TestWithParam<QuestionAnswer> {};

TEST_P(OverwriteQuestionBox, HasItsTitleButtonsAndDefaultAndCopiesItsText) {
    const QString text = overwriteQuestion("/tmp/<i>slot</i> 1.zs1");
    QGuiApplication::clipboard()->clear();
    QWidget owner;
    owner.show();
    QString title, shown;
    QStringList buttons;
    QString defaultButton, escapeButton;
    bool plain = false;
    bool active = false;
    bool answered = false;
    ModalWatch watch([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) return;
        title = box->windowTitle();
        shown = box->text();
        plain = box->textFormat() == Qt::PlainText;
        // Buttons are collected in whatever order the box holds them and sorted later, so their
        // order is not checked.
        for (QAbstractButton* button : box->buttons()) buttons << button->text();
        // The null guards leave the string empty when no default or escape button is set, which
        // then fails the comparison with Cancel.
        if (box->defaultButton() != nullptr) defaultButton = box->defaultButton()->text();
        if (box->escapeButton() != nullptr) escapeButton = box->escapeButton()->text();
        active = QTest::qWaitForWindowActive(box);
        if (active) {
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            GetParam().answer(box);
            // An access key clicks its button after a short animation.
            answered = QTest::qWaitFor([box] { return !box->isVisible(); }, 2000);
        }
        // This runs after an answer too, but closes the box only when the answer left it visible.
        if (box->isVisible()) box->reject();  // a box left open would hang the test
    });
    const bool overwrite = QtErrorMessages().askOverwrite(&owner, text);

    ASSERT_TRUE(active) << "the question never became the active window";
    EXPECT_TRUE(answered) << "the answer left the question open";
    EXPECT_EQ(title, QStringLiteral("Brindlemoor Editor"));
    EXPECT_EQ(shown, text);
    EXPECT_TRUE(plain);
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({QStringLiteral("&Overwrite"), QStringLiteral("Cancel")}));
    // Cancel is both the default and the escape button, so both Return and Escape return false in
    // the table below.
    EXPECT_EQ(defaultButton, QStringLiteral("Cancel"));
    EXPECT_EQ(escapeButton, QStringLiteral("Cancel"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_EQ(overwrite, GetParam().overwrite);
}

// Looks a button up by object name, so the clicks below depend on the buttons being named
// btnCancel and btnOverwrite.
QAbstractButton* buttonNamed(QMessageBox* box, const char* name) {
    return box->findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// Three answers must leave the file alone and two must overwrite it: Escape, Return and Cancel
// return false, while the Overwrite click and Alt+O return true.
INSTANTIATE_TEST_SUITE_P(
    Answers, OverwriteQuestionBox,
    ::testing::Values(
        QuestionAnswer{"Escape", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, false},
        QuestionAnswer{"Enter", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, false},
        QuestionAnswer{
            "ClickCancel",
            [](QMessageBox* b) { QTest::mouseClick(buttonNamed(b, "btnCancel"), Qt::LeftButton); },
            false},
        QuestionAnswer{"ClickOverwrite",
                       [](QMessageBox* b) {
                           QTest::mouseClick(buttonNamed(b, "btnOverwrite"), Qt::LeftButton);
                       },
                       true},
        QuestionAnswer{
            "AltO", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_O, Qt::AltModifier); }, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(OverwriteQuestionText, NamesTheFullPathAsTheFileSystemSpellsIt) {
    // The path goes into the sentence exactly as given, inside quotes, and its own quote
    // characters are not escaped.
    EXPECT_EQ(overwriteQuestion("/home/ann/states/slot \"3\".zs1"),
              QStringLiteral("The party in \"/home/ann/states/slot \"3\".zs1\" has changed on disk "
                             "since it was loaded. Overwrite it with the values in this window?"));
}

}  // namespace
}  // namespace brindlemoor::testing
