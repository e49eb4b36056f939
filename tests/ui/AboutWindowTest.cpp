// The about window: its layout, that it is modal over the editor, and that it
// changes nothing.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

#include "tests/support/ui/EditorHarness.h"
#include "tests/support/ui/ModalWatch.h"
#include "tests/support/ui/QtChecks.h"
#include "tests/support/ui/SampleState.h"
#include "ui/forms/frmAbout.h"

namespace brindlemoor::testing {
namespace {

// Checks the window's fixed size, flags, colours and icons, and each child's object name,
// position, font and contents.
TEST(AboutWindowTest, LaysOutTitleTextAndLogoOnBlack) {
    QWidget owner;
    frmAbout about(&owner);
    EXPECT_EQ(about.windowTitle(), "About Brindlemoor Editor");
    EXPECT_EQ(about.size(), QSize(284, 186));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(about.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(about.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_TRUE(about.autoFillBackground());
    expectIconSet(about.windowIcon(), "about");

    auto* title = about.findChild<QLabel*>(QStringLiteral("lblAbout"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Brindlemoor Editor");
    EXPECT_EQ(title->pos(), QPoint(8, 8));
    EXPECT_EQ(title->size(), title->sizeHint()) << "sized to its text";
    // Haettenschweiler, or where it is missing a condensed heavy stand-in.
    const QString face = QFontDatabase::hasFamily("Haettenschweiler") ? "Haettenschweiler"
                                                                      : "Liberation Sans Narrow";
    // The requested family and the family the font system actually resolved are both checked, so a
    // face silently replaced by another fails.
    EXPECT_EQ(title->font().family(), face);
    EXPECT_EQ(QFontInfo(title->font()).family(), face);
    EXPECT_EQ(title->font().weight(), QFont::ExtraBold);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(Qt::white));

    auto* text = about.findChild<QPlainTextEdit*>(QStringLiteral("txtAbout"));
    ASSERT_NE(text, nullptr);
    // The box ends at y 248, 64 plus 185 minus 1, past the 186-pixel window, so its lower part is
    // cut off by the window's edge.
    EXPECT_EQ(text->geometry(), QRect(8, 64, 169, 185));
    EXPECT_GT(text->geometry().bottom(), about.height()) << "reaches below the window";
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(QFontInfo(text->font()).family(), face);
    EXPECT_EQ(text->font().weight(), QFont::ExtraBold);
    EXPECT_EQ(text->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(text->palette().color(QPalette::Text), QColor(Qt::white));

    // The title, in whichever face stands in, stays inside the window and
    // clear of the text below it.
    EXPECT_LE(title->geometry().right(), about.width() - 1);
    EXPECT_LE(title->geometry().bottom(), text->geometry().top());
    EXPECT_LE(QFontMetrics(title->font()).horizontalAdvance(title->text()), title->width());

    auto* logo = about.findChild<QLabel*>(QStringLiteral("imgAbout"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->geometry(), QRect(240, 152, 32, 32));
    EXPECT_EQ(logo->pixmap().size(), QSize(32, 32)) << "its natural size";
    // Compared after converting both to ARGB32, so only the pixels decide and not how each image
    // is stored.
    EXPECT_TRUE(logo->pixmap().toImage().convertToFormat(QImage::Format_ARGB32) ==
                QImage(":/icons/logo-32.png").convertToFormat(QImage::Format_ARGB32))
        << "the 32 px image itself";
    // Together with the 32 by 32 geometry, this shows the logo is drawn at its natural size and
    // not stretched.
    EXPECT_FALSE(logo->hasScaledContents());
}

TEST(AboutWindowTest, TextHasEightLinesEachEndedByALineFeed) {
    const QString text = frmAbout::aboutText();
    ASSERT_TRUE(text.endsWith('\n'));
    // A CR would show as a glyph of its own in the box.
    EXPECT_FALSE(text.contains('\r'));
    // chopped(1) drops the final line feed, so the split gives the eight lines and not a ninth
    // empty one.
    const QStringList lines = text.chopped(1).split('\n');
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "Brindlemoor Editor");
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_TRUE(lines[2].startsWith("Programming: "));
    EXPECT_TRUE(lines[3].startsWith("Offsets: "));
    EXPECT_FALSE(lines[4].isEmpty());
    EXPECT_TRUE(lines[5].isEmpty());
    EXPECT_TRUE(lines[6].endsWith("@example.org"));
    EXPECT_TRUE(lines[7].startsWith("http://") && lines[7].contains("example.org"));
}

TEST(AboutWindowTest, AllEightLinesShowUnwrappedAboveTheWindowsEdge) {
    QWidget owner;
    frmAbout about(&owner);
    about.show();
    auto* text = about.findChild<QPlainTextEdit*>(QStringLiteral("txtAbout"));
    // The visible part of the box in its own coordinates, 186 minus 64, or 122 pixels.
    const int visibleHeight = about.height() - text->y();
    QTextBlock block = text->document()->firstBlock();
    // Steps through the first eight blocks; each must lay out as one line and end above the
    // window's bottom edge.
    for (int line = 1; line <= 8; ++line, block = block.next()) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(block.isValid());
        EXPECT_EQ(block.layout()->lineCount(), 1) << "no line wraps";
        const QRectF box = text->document()->documentLayout()->blockBoundingRect(block);
        EXPECT_LE(box.bottom(), visibleHeight);
    }
}

TEST(AboutWindowTest, TypingIntoTheTextChangesNothing) {
    QWidget owner;
    frmAbout about(&owner);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    auto* text = about.findChild<QPlainTextEdit*>(QStringLiteral("txtAbout"));
    const QString before = text->toPlainText();
    // Puts known text on the clipboard so that a paste which got through would show in the
    // comparison.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClicks(text, "typed");
    // Backspace, Delete and Return, then select-all, cut and paste: each of these would change an
    // editable box.
    for (auto key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return}) QTest::keyClick(text, key);
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text->toPlainText(), before);
}

TEST(AboutWindowTest, TextShowsNoCaretYetSelectsByKeyboardAndMouse) {
    QWidget owner;
    frmAbout about(&owner);
    about.show();
    about.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    auto* text = about.findChild<QPlainTextEdit*>(QStringLiteral("txtAbout"));
    ASSERT_NE(text, nullptr);

    // A caret would show at once on taking the focus, before it first blinks.
    text->clearFocus();
    // Grabbed without focus as the reference for the focused look.
    const QImage unfocused = text->grab().toImage();
    text->setFocus();
    ASSERT_TRUE(text->hasFocus());
    // Grabbing straight after focusing would catch a caret before its first blink.
    EXPECT_TRUE(text->grab().toImage() == unfocused) << "the focus draws nothing";

    // Ctrl+Home goes to the very start and Shift+End selects to the end of the first line, its
    // title.
    QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(text->textCursor().selectedText(), "Brindlemoor Editor");
    EXPECT_FALSE(text->grab().toImage() == unfocused) << "the selection shows";

    // Drag across "Programming" on the third line.
    QWidget* viewport = text->viewport();
    // Block number 2 is the third line; the cursor starts at its first character.
    QTextCursor third(text->document()->findBlockByNumber(2));
    const QPoint from = text->cursorRect(third).center();
    // EndOfWord from the line's start stops before the colon, so the drag should select just the
    // word.
    third.movePosition(QTextCursor::EndOfWord);
    const QPoint to = text->cursorRect(third).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    EXPECT_EQ(text->textCursor().selectedText(), "Programming");
    // Selecting by mouse must leave the text exactly as aboutText gives it.
    EXPECT_EQ(text->toPlainText(), frmAbout::aboutText());
}

TEST(AboutWindowTest, AltAOpensItAndTheMenuBarLetsGoOfAbout) {
    EditorHarness editor;
    ASSERT_TRUE(editor.showActive());
    QMenuBar* bar = editor.window.menuBar();
    bool seen = false;
    bool releasedWhileOpen = false;
    // The handler runs inside the about window's own event loop, so the wait below lets the menu
    // bar process events while the window is still open.
    ModalWatch watch([&](QWidget* modal) {
        seen = modal->objectName() == "frmAbout";
        releasedWhileOpen = QTest::qWaitFor([bar] { return bar->activeAction() == nullptr; });
        modal->close();  // as its close control does
    });
    QTest::keyClick(&editor.window, Qt::Key_A, Qt::AltModifier);
    // Success needs both the handler to have run and the modal window to be gone, so the checks
    // below see the editor after About has closed.
    ASSERT_TRUE(
        QTest::qWaitFor([&seen] { return seen && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(releasedWhileOpen) << "About stayed highlighted behind the window";
    EXPECT_EQ(bar->activeAction(), nullptr);
}

// Everything About could change, before and after.
struct EditorSnapshot {
    PartyTable party;
    std::uint8_t currentMember;
    std::vector<QString> boxes;
    bool panelEnabled;
    int tab;
    std::string fileName;
    bool operator==(const EditorSnapshot&) const = default;
};

// Reads the party, the current member, every box's text, whether the options panel is enabled, the
// current tab and the opened file's name.
EditorSnapshot snapshot(EditorHarness& editor) {
    return {editor.state.Party,
            editor.state.CurrentMember,
            editor.boxTexts(),
            editor.window.findChild<QWidget*>("picOptions")->isEnabled(),
            editor.tabs()->currentIndex(),
            editor.window.openedState().FileName};
}

TEST(AboutWindowTest, ShowsModallyOverTheEditorBeforeAndAfterLoadAndChangesNothing) {
    TempDir folder;
    const std::string file = folder.write("a.zs1", stateFileBytes(sampleParty()));
    EditorHarness editor;
    ASSERT_TRUE(editor.showActive());

    // Runs on a fresh editor and again after a load and an unsaved box edit, since About must
    // leave either state exactly as it was.
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "after a load" : "before any load");
        // Before a load the tab bar holds the focus; after it the Guts box does, so the focus
        // check at the end covers both.
        QWidget* focusBefore = editor.tabs()->tabBar();
        if (loaded) {
            editor.load(file);
            // An edit not yet saved, which the snapshot has to find unchanged afterwards.
            editor.box(Box::txtHPR)->setText("1");
            focusBefore = editor.box(Box::txtGuts);
        }
        focusBefore->setFocus();
        const EditorSnapshot before = snapshot(editor);

        bool seen = false;
        ModalWatch watch([&](QWidget* modal) {
            seen = true;
            EXPECT_EQ(modal->objectName(), "frmAbout");
            EXPECT_EQ(modal->parentWidget(), &editor.window) << "owned by the editor";
            EXPECT_TRUE(modal->isModal());
            // Allows a couple of pixels of rounding between the two centres.
            EXPECT_LE(
                (modal->geometry().center() - editor.window.geometry().center()).manhattanLength(),
                2)
                << "centred on the editor";
            // The editor takes no input meanwhile.
            QTest::keyClick(&editor.window, Qt::Key_O, Qt::ControlModifier);
            // The Ctrl+O sent above must not start Load; the dialog count checked after the watch
            // shows whether it did.
            modal->close();  // as its close control does
        });
        // The command opens the window once the menu bar is done with it.
        editor.action("mnuFileAbout")->trigger();
        EXPECT_TRUE(QTest::qWaitFor(
            [&seen] { return seen && QApplication::activeModalWidget() == nullptr; }));

        EXPECT_TRUE(seen);
        EXPECT_EQ(snapshot(editor), before);
        // The only showing expected is the one editor.load caused; a Ctrl+O that reached the
        // editor would add another.
        EXPECT_EQ(editor.dialog.shown, loaded ? 1 : 0);
        EXPECT_TRUE(editor.messages.shown.empty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor.window));
        // Once the about window closes, the editor must be active again with focus back on the
        // widget that had it before.
        EXPECT_EQ(QApplication::focusWidget(), focusBefore) << "focus comes back";
    }
}

TEST(AboutWindowTest, EachShowingLooksTheSame) {
    EditorHarness editor;
    editor.window.show();
    std::vector<QImage> looks;
    // A new watch for each showing, so each one's handler sees only its own window and grabs it
    // before closing it.
    for (int i = 0; i < 2; ++i) {
        ModalWatch watch([&looks](QWidget* modal) {
            looks.push_back(modal->grab().toImage());
            modal->close();  // as its close control does
        });
        // The slot is called directly and the looks are counted right after the loop, so the test
        // needs it to return only once the handler has closed the window.
        editor.window.mnuFileAbout_Click();
    }
    ASSERT_EQ(looks.size(), 2u);
    // Both grabs must be identical, pixel for pixel.
    EXPECT_EQ(looks[0], looks[1]);
}

}  // namespace
}  // namespace brindlemoor::testing
