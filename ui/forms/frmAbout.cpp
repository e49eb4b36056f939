#include "ui/forms/frmAbout.h"

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>

#include "ui/forms/AboutTextView.h"
#include "ui/forms/AccessibleText.h"
#include "ui/forms/Twips.h"
#include "ui/platform/FontSubstitutes.h"
#include "ui/platform/Icons.h"
#include "ui/platform/WindowFrame.h"

namespace brindlemoor {
namespace {

constexpr const char* kTitle = "Brindlemoor Editor";
constexpr const char* kLines[] = {
    "Brindlemoor Editor",
    "",
    "Programming: Brindlemoor Team",
    "Offsets: Brindlemoor Mappers",
    "Brindlemoor Tools Series 1",
    "",
    "editor@example.org",
    "http://www.example.org/",
};

// The width the title takes in its intended face (4035 twips); a stand-in
// face is fitted to it so the title keeps clear of the window's edge.
constexpr int kTitleWidthTwips = 4035;
// Room the text box leaves between its edge and the text.
constexpr int kTextMargin = 2;

QPalette whiteOnBlack(QPalette palette) {
    for (auto role : {QPalette::Window, QPalette::Base}) palette.setColor(role, Qt::black);
    for (auto role : {QPalette::WindowText, QPalette::Text}) palette.setColor(role, Qt::white);
    // Read-only text is still selectable: keep the selection readable.
    palette.setColor(QPalette::Highlight, Qt::white);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

}  // namespace

QString frmAbout::aboutText() {
    QString text;
    for (const char* line : kLines) text += QString::fromLatin1(line) + QLatin1Char('\n');
    return text;
}

frmAbout::frmAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Brindlemoor Editor"));
    setWindowIcon(aboutIcon());
    setFixedSize(twipsSize(4260, 2790));
    setPalette(whiteOnBlack(palette()));
    setAutoFillBackground(true);

    lblAbout = new QLabel(QString::fromLatin1(kTitle), this);
    lblAbout->setObjectName(QStringLiteral("lblAbout"));
    lblAbout->setFont(fitToWidth(aboutTitleFont(), {lblAbout->text()}, pixels(kTitleWidthTwips)));
    lblAbout->move(twipsPoint(120, 120));
    lblAbout->adjustSize();

    txtAbout = new AboutTextView(this);
    txtAbout->setObjectName(QStringLiteral("txtAbout"));
    txtAbout->setAccessibleName(aboutTextAccessibleName());
    txtAbout->setGeometry(twipsRect(120, 960, 2535, 2775));
    txtAbout->setFrameShape(QFrame::NoFrame);
    txtAbout->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtAbout->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtAbout->document()->setDocumentMargin(kTextMargin);
    txtAbout->setReadOnly(true);
    txtAbout->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QStringList lines;
    for (const char* line : kLines) lines << QString::fromLatin1(line);
    // The cursor needs a pixel at the end of the widest line.
    const int textWidth = txtAbout->width() - 2 * kTextMargin - 1;
    txtAbout->setFont(fitToWidth(aboutTextFont(), lines, textWidth));
    txtAbout->setPlainText(aboutText());

    imgAbout = new QLabel(this);
    imgAbout->setObjectName(QStringLiteral("imgAbout"));
    imgAbout->setAccessibleName(aboutLogoAccessibleName());
    // 32 x 32 on the window, drawn from the image with as many pixels as the
    // screen has there (64 x 64 at scale factor 2), not blown up from 32.
    const QSize logoSize(32, 32);
    imgAbout->setPixmap(logoIcon().pixmap(logoSize, devicePixelRatioF()));
    imgAbout->setGeometry(QRect(twipsPoint(3600, 2280), logoSize));

    txtAbout->setFocus();
    centreOnOwner();
}

void frmAbout::centreOnOwner() {
    if (parentWidget() == nullptr) return;
    // Frame on frame, like the owner on the screen. Should the window manager
    // not say in time what frame it will give this window, it is taken to
    // match the owner's until the manager says.
    QMargins margins = frameMarginsOf(this, [this](const QMargins& late) { centreOnOwner(late); });
    if (margins.isNull()) margins = knownFrameMargins(parentWidget()->window());
    centreOnOwner(margins);
}

void frmAbout::centreOnOwner(const QMargins& frame) {
    if (parentWidget() == nullptr) return;
    const QWidget* owner = parentWidget()->window();
    const QScreen* screen = owner->screen();
    centreFrame(this, frame, owner->frameGeometry().center(),
                screen != nullptr ? screen->availableGeometry() : QRect());
}

}  // namespace brindlemoor
