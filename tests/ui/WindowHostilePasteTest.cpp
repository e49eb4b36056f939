// Hostile texts pasted (Ctrl+V) and typed into the window's real boxes: the
// whole paste arrives, the box ends in range, only the box's own field of the
// shown member changes, and the box still answers the next key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <vector>

#include "fields/NumberReading.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/PartyModel.h"
#include "tests/support/ui/EditorHarness.h"
#include "tests/support/ui/SampleState.h"

namespace brindlemoor::testing {
namespace {

bool printable(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

class WindowHostilePasteTest : public ::testing::TestWithParam<HostileText> {
  protected:
    void SetUp() override {
        editor.window.show();
        editor.load(fileA);
        editor.clickTab(1);
        ASSERT_EQ(editor.state.CurrentMember, 2);
    }

    // The box, after the text changed, must read in range, its field must
    // hold the rounded value, and nothing else of the party may have moved.
    void expectOnlyTheFieldChanged(Box box, const PartyTable& before) {
        const std::string shown = editor.box(box)->text().toStdString();
        const double value = ReadNumber(shown);
        EXPECT_GE(value, 0);
        EXPECT_LE(value, PartyModel::maximum(box));
        PartyMember expected = before(2);
        PartyModel::store(expected, box, PartyModel::rounded(value, box));
        EXPECT_EQ(editor.state.Party(2), expected);
        for (int n : {1, 3, 4}) EXPECT_EQ(editor.state.Party(n), before(n)) << "member " << n;
    }

    TempDir folder;
    const std::string fileA = folder.write("a.zs1", stateFileBytes(sampleParty(), 31));
    EditorHarness editor;
};

TEST_P(WindowHostilePasteTest, PasteEndsInRangeAndTheBoxStillAnswers) {
    const std::string hostile = GetParam().make();
    const QString clip = QString::fromStdString(hostile);
    QApplication::clipboard()->setText(clip);
    const bool clipboardWorks = QApplication::clipboard()->text() == clip;

    for (Box box : boxesFor(GetParam())) {
        SCOPED_TRACE(std::string(fieldRow(box).boxName));
        const PartyTable before = editor.state.Party;
        QLineEdit* edit = editor.box(box);
        edit->setFocus();
        edit->selectAll();
        if (clipboardWorks) {
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            edit->insert(clip);  // what a paste does with the clipboard's text
        }

        if (printable(hostile)) {
            EXPECT_EQ(edit->text().toStdString(), PartyModel::limitedText(hostile, box))
                << "the paste was cut short or rewritten beyond the limits";
        }
        expectOnlyTheFieldChanged(box, before);

        edit->selectAll();
        QTest::keyClicks(edit, "7");
        EXPECT_EQ(edit->text(), QStringLiteral("7"));
        EXPECT_EQ(fieldRow(box).read(editor.state.Party(2)), 7);
    }
}

class WindowHostileTypingTest : public WindowHostilePasteTest {};

TEST_P(WindowHostileTypingTest, TypedKeyByKeyEndsInRange) {
    const std::string hostile = GetParam().make();
    for (Box box : boxesFor(GetParam())) {
        SCOPED_TRACE(std::string(fieldRow(box).boxName));
        const PartyTable before = editor.state.Party;
        QLineEdit* edit = editor.box(box);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromStdString(hostile));

        std::string expected;
        for (char key : hostile) expected = PartyModel::limitedText(expected + key, box);
        EXPECT_EQ(edit->text().toStdString(), expected);
        expectOnlyTheFieldChanged(box, before);
    }
}

// The short ones a keyboard can produce.
std::vector<HostileText> typeableTexts() {
    std::vector<HostileText> texts;
    for (const HostileText& text : kHostileTexts) {
        const std::string made = text.make();
        if (made.size() <= 64 && printable(made)) texts.push_back(text);
    }
    return texts;
}

INSTANTIATE_TEST_SUITE_P(Texts, WindowHostilePasteTest, ::testing::ValuesIn(kHostileTexts),
                         [](const auto& info) { return std::string(info.param.label); });
INSTANTIATE_TEST_SUITE_P(Texts, WindowHostileTypingTest, ::testing::ValuesIn(typeableTexts()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace brindlemoor::testing
