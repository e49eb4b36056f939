// Both windows as drawn at a scale factor other than 1. Qt takes the factor
// from QT_SCALE_FACTOR once, when the application starts, so this program is
// run once per factor, each run with its own QT_SCALE_FACTOR.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <cmath>

#include "tests/support/ui/EditorHarness.h"
#include "tests/support/ui/QtChecks.h"
#include "tests/support/ui/SampleState.h"
#include "ui/forms/frmAbout.h"

namespace brindlemoor::testing {
namespace {

class ScaleFactorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bool ok = false;
        factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
        ASSERT_TRUE(ok && factor >= 1.0) << "run with QT_SCALE_FACTOR set";
    }
    // Device pixel number of a logical coordinate.
    int device(qreal logical) const { return static_cast<int>(std::floor(logical * factor)); }

    qreal factor = 0;
};

// Whether any pixel is lighter than near-black: ink of white text on black.
bool anyInk(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) > 64) return true;
        }
    }
    return false;
}

TEST_F(ScaleFactorTest, Line1ShowsAtLeastOneDevicePixelThickInItsColour) {
    TempDir folder;
    EditorHarness editor;
    ASSERT_TRUE(editor.showActive());
    ASSERT_DOUBLE_EQ(editor.window.devicePixelRatioF(), factor);
    auto* line = editor.window.findChild<QWidget*>(QStringLiteral("Line1"));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->geometry(), QRect(0, 32, 256, 1)) << "the layout does not change";

    // Greyed while the panel is disabled, in full colour once a file is loaded.
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "loaded" : "not loaded");
        if (loaded) editor.load(folder.write("a.zs1", stateFileBytes(sampleParty())));
        const QImage shot = editor.window.grab().toImage();
        const QPoint at = line->mapTo(&editor.window, QPoint(0, 0));
        const QColor ink = line->palette().color(loaded ? QPalette::Active : QPalette::Disabled,
                                                 line->foregroundRole());
        for (int x : {at.x() + 1, at.x() + 128, at.x() + 254}) {
            SCOPED_TRACE(x);
            const int column = device(x);
            // The panel between the first row's boxes and the line.
            const QColor background = shot.pixelColor(column, device(at.y() - 8));
            ASSERT_NE(background, ink);
            std::vector<int> rows;
            for (int y = device(at.y() - 4); y <= device(at.y() + 5); ++y) {
                const QColor c = shot.pixelColor(column, y);
                if (c == background) continue;
                EXPECT_EQ(c.name(), ink.name()) << "device row " << y;
                rows.push_back(y);
            }
            ASSERT_FALSE(rows.empty()) << "the line vanished";
            EXPECT_EQ(rows.back() - rows.front() + 1, static_cast<int>(rows.size()))
                << "one unbroken band";
            EXPECT_LE(static_cast<int>(rows.size()), static_cast<int>(std::ceil(factor)));
            // Within the device rows of its own logical pixel row.
            EXPECT_GE(rows.front(), device(at.y()) - 1);
            EXPECT_LE(rows.back(), device(at.y() + 1));
        }
    }
}

TEST_F(ScaleFactorTest, AboutLogoKeepsItsPlaceAndHasThePixelsOfTheScreen) {
    QWidget owner;
    frmAbout about(&owner);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    ASSERT_DOUBLE_EQ(about.devicePixelRatioF(), factor);
    auto* logo = about.findChild<QLabel*>(QStringLiteral("imgAbout"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->geometry(), QRect(240, 152, 32, 32));

    const QPixmap picture = logo->pixmap();
    EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), factor);
    EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(32, 32)) << "still 32 x 32 on the window";
    const int side = static_cast<int>(std::lround(32 * factor));
    EXPECT_EQ(picture.size(), QSize(side, side)) << "one image pixel to a device pixel";
    // Where an image of exactly that size is shipped, it is that image itself.
    const QImage shipped(QStringLiteral(":/icons/logo-%1.png").arg(side));
    if (!shipped.isNull()) {
        EXPECT_TRUE(picture.toImage().convertToFormat(QImage::Format_ARGB32) ==
                    shipped.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST_F(ScaleFactorTest, AboutTitleAndTextShowWhole) {
    QWidget owner;
    frmAbout about(&owner);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    ASSERT_DOUBLE_EQ(about.devicePixelRatioF(), factor);
    auto* title = about.findChild<QLabel*>(QStringLiteral("lblAbout"));
    auto* text = about.findChild<QPlainTextEdit*>(QStringLiteral("txtAbout"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(text, nullptr);
    const QImage shot = about.grab().toImage();

    // The title fits its label, the label fits the window above the text,
    // and no ink of it reaches the label's edges, where it would be cut.
    const QFontMetricsF titleMetrics(title->font(), title);
    EXPECT_LE(titleMetrics.horizontalAdvance(title->text()), title->width());
    EXPECT_LE(titleMetrics.height(), title->height());
    EXPECT_LE(title->geometry().right(), about.width() - 1);
    EXPECT_LE(title->geometry().bottom(), text->geometry().top());
    const QRect titleArea(device(title->x()), device(title->y()), device(title->width()),
                          device(title->height()));
    EXPECT_TRUE(anyInk(shot, titleArea)) << "the title shows";
    for (const QRect& edge : {QRect(titleArea.left(), titleArea.top(), titleArea.width(), 1),
                              QRect(titleArea.left(), titleArea.bottom(), titleArea.width(), 1),
                              QRect(titleArea.left(), titleArea.top(), 1, titleArea.height()),
                              QRect(titleArea.right(), titleArea.top(), 1, titleArea.height())}) {
        EXPECT_FALSE(anyInk(shot, edge))
            << "title ink at the label's edge, device rect " << edge.x() << "," << edge.y() << " "
            << edge.width() << "x" << edge.height();
    }

    // Each of the eight lines on one line, above the window's bottom edge,
    // and clear of the box's right edge.
    const int visibleHeight = about.height() - text->y();
    const QFontMetricsF textMetrics(text->font(), text->viewport());
    const qreal room = text->viewport()->width() - 2 * text->document()->documentMargin();
    QTextBlock block = text->document()->firstBlock();
    for (int line = 1; line <= 8; ++line, block = block.next()) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(block.isValid());
        EXPECT_EQ(block.layout()->lineCount(), 1) << "no line wraps";
        EXPECT_LE(textMetrics.horizontalAdvance(block.text()), room);
        const QRectF box = text->document()->documentLayout()->blockBoundingRect(block);
        EXPECT_LE(box.bottom(), visibleHeight);
    }
    const QRect textArea(device(text->x()), device(text->y()), device(text->width()),
                         device(visibleHeight));
    EXPECT_TRUE(anyInk(shot, textArea)) << "the text shows";
    EXPECT_FALSE(anyInk(shot, QRect(textArea.right(), textArea.top(), 1, textArea.height())))
        << "text ink at the box's right edge";
    EXPECT_FALSE(anyInk(shot, QRect(textArea.left(), shot.height() - 1, textArea.width(), 1)))
        << "text ink at the window's bottom edge";
}

TEST_F(ScaleFactorTest, AboutTextShowsNoCaretWhereverItStands) {
    QWidget owner;
    frmAbout about(&owner);
    about.show();
    about.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    auto* text = about.findChild<QPlainTextEdit*>(QStringLiteral("txtAbout"));
    ASSERT_NE(text, nullptr);
    const QString all = frmAbout::aboutText();
    // The start, inside a word, between words and at a line's end.
    for (const qsizetype at : {qsizetype{0}, all.indexOf("Team") + 2, all.indexOf(" Mappers"),
                               all.indexOf("Series 1") + 8}) {
        SCOPED_TRACE(at);
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(static_cast<int>(at));
        text->setTextCursor(cursor);
        text->clearFocus();
        const QImage unfocused = text->grab().toImage();
        text->setFocus();
        ASSERT_TRUE(text->hasFocus());
        // A caret shows at once on taking the focus, before it first blinks.
        EXPECT_TRUE(text->grab().toImage() == unfocused) << "the focus draws a caret";
    }
}

}  // namespace
}  // namespace brindlemoor::testing
