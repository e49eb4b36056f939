/*
 * Builds the editor's client area in code: a four-tab member strip, one MemberPanel laid over its
 * page area, a separating line, and the labels and line edits listed in kPanel. Twips positions
 * from the table become pixels through the Twips helpers. Boxes are created in kPanel order, which
 * also sets the keyboard tab order from the strip through each box, and each is stored in
 * layout.boxes at its Box index. A compile-time check requires every Box to appear exactly once
 * under its object name.
 */
#include "ui/forms/EditorLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "party/Party.h"
#include "ui/forms/AccessibleText.h"
#include "ui/forms/HorizontalLine.h"
#include "ui/forms/MemberPanel.h"
#include "ui/forms/MemberTabsAccessible.h"
#include "ui/forms/Twips.h"

namespace brindlemoor {
namespace {

// The panel's controls in tab order; positions in twips from the panel.
// Labels name the boxes right of them; what a box is called for a screen
// reader comes from AccessibleText.
struct PanelItem {
    // Kind decides which fields below are read: labels use text, boxes use box.
    enum Kind { Label, TextBox } kind;
    const char* name;
    int left, top, width, height;
    const char* text;  // a label's caption
    Box box;
};

// Order matters: a label becomes the buddy of the first box after it, and the boxes' order here is
// the focus order.
constexpr PanelItem kPanel[] = {
    {PanelItem::Label, "Label1_0", 0, 0, 435, 210, "Level:", {}},
    {PanelItem::TextBox, "txtLevel", 480, 0, 495, 255, nullptr, Box::txtLevel},
    {PanelItem::Label, "Label1_1", 1200, 0, 1335, 210, "Experience Points:", {}},
    {PanelItem::TextBox, "txtExpP", 2640, 0, 1215, 255, nullptr, Box::txtExpP},
    {PanelItem::Label, "Label1_2", 0, 720, 240, 210, "HP:", {}},
    {PanelItem::TextBox, "txtHPL", 360, 720, 495, 255, nullptr, Box::txtHPL},
    {PanelItem::TextBox, "txtHPR", 960, 720, 495, 255, nullptr, Box::txtHPR},
    {PanelItem::TextBox, "txtsHPL", 1560, 720, 495, 255, nullptr, Box::txtsHPL},
    {PanelItem::Label, "Label1_3", 0, 1200, 225, 210, "PP:", {}},
    {PanelItem::TextBox, "txtPPL", 360, 1200, 495, 255, nullptr, Box::txtPPL},
    {PanelItem::TextBox, "txtPPR", 960, 1200, 495, 255, nullptr, Box::txtPPR},
    {PanelItem::TextBox, "txtsPPL", 1560, 1200, 495, 255, nullptr, Box::txtsPPL},
    {PanelItem::Label, "Label1_4", 2400, 720, 285, 210, "Off:", {}},
    {PanelItem::TextBox, "txtOffense", 2760, 720, 495, 255, nullptr, Box::txtOffense},
    {PanelItem::Label, "Label1_5", 2400, 1200, 300, 210, "Def:", {}},
    {PanelItem::TextBox, "txtDefense", 2760, 1200, 495, 255, nullptr, Box::txtDefense},
    {PanelItem::Label, "Label1_6", 0, 1680, 330, 210, "Spd:", {}},
    {PanelItem::TextBox, "txtSpeed", 360, 1680, 495, 255, nullptr, Box::txtSpeed},
    {PanelItem::Label, "Label1_7", 1200, 1680, 300, 210, "Gts:", {}},
    {PanelItem::TextBox, "txtGuts", 1560, 1680, 495, 255, nullptr, Box::txtGuts},
    {PanelItem::Label, "Label1_8", 2400, 1680, 300, 210, "Lck:", {}},
    {PanelItem::TextBox, "txtLuck", 2760, 1680, 495, 255, nullptr, Box::txtLuck},
    {PanelItem::Label, "Label1_9", 0, 2160, 240, 210, "Vit:", {}},
    {PanelItem::TextBox, "txtVitality", 360, 2160, 495, 255, nullptr, Box::txtVitality},
    {PanelItem::Label, "Label1_10", 1200, 2160, 195, 210, "IQ:", {}},
    {PanelItem::TextBox, "txtIQ", 1560, 2160, 495, 255, nullptr, Box::txtIQ},
    // Sized to its text below.
    {PanelItem::Label, "Label2", 2520, 2160, 0, 210, "www.example.org", {}},
};

// Each box is in the panel once, under its own object name.
constexpr bool everyBoxOnceByItsName() {
    // Counts each Box; a count other than 1, missing or repeated, fails the build, as does a name
    // differing from boxObjectName.
    std::array<int, kBoxCount> seen{};
    for (const PanelItem& item : kPanel) {
        if (item.kind != PanelItem::TextBox) continue;
        if (std::string_view(item.name) != boxObjectName(item.box)) return false;
        ++seen[static_cast<std::size_t>(item.box)];
    }
    for (int count : seen) {
        if (count != 1) return false;
    }
    return true;
}
static_assert(everyBoxOnceByItsName(), "kPanel must place each box of the field table once");

QLabel* makeLabel(const PanelItem& item, QWidget* panel) {
    auto* label = new QLabel(QString::fromLatin1(item.text), panel);
    label->setObjectName(QString::fromLatin1(item.name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Labels fit their caption: never narrower than the layout gives, wider
    // where the face in use runs wider, so nothing is cut off.
    const QRect rect = twipsRect(item.left, item.top, item.width, item.height);
    // Only the width grows: a label whose sizeHint is 10 pixels wider than its layout width gets
    // those 10 pixels, and one already wide enough keeps its layout width. Label2, with width 0,
    // takes its hint's width.
    label->setGeometry(
        rect.adjusted(0, 0, std::max(0, label->sizeHint().width() - rect.width()), 0));
    return label;
}

QLineEdit* makeBox(const PanelItem& item, QWidget* panel) {
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(QString::fromLatin1(item.name));
    edit->setAccessibleName(boxAccessibleName(item.box));
    edit->setAccessibleDescription(boxAccessibleDescription(item.box));
    edit->setGeometry(twipsRect(item.left, item.top, item.width, item.height));
    // Raising the limit to int's maximum lifts QLineEdit's default cap on typed length.
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

}  // namespace

EditorLayout buildEditorLayout(QWidget* parent) {
    EditorLayout layout;
    layout.client = new QWidget(parent);
    layout.client->setObjectName(QStringLiteral("frmEditorClient"));
    layout.client->setFixedSize(twipsSize(4350, 3405));

    auto* tbsOptions = new QTabWidget(layout.client);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions->setAccessibleName(memberStripAccessibleName());
    tbsOptions->setGeometry(twipsRect(120, 120, 4095, 3135));
    for (int n = 1; n <= kMemberCount; ++n) {
        // Each page is an empty widget; the panel created below sits in front of them.
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("tbsOptionsPage%1").arg(n));
        const int index = tbsOptions->addTab(page, QStringLiteral("P.%1").arg(n));
        tbsOptions->tabBar()->setAccessibleTabName(index, memberTabAccessibleName(n));
    }
    // Four tabs always fit: the strip needs, and shows, no scroll buttons.
    tbsOptions->setUsesScrollButtons(false);
    announceFocusedTab(tbsOptions->tabBar());
    layout.tbsOptions = tbsOptions;

    // One panel in front of the strip's page area serves all four tabs.
    auto* picOptions = new MemberPanel(layout.client);
    picOptions->setObjectName(QStringLiteral("picOptions"));
    picOptions->setGeometry(twipsRect(240, 600, 3855, 2535));
    // Stacked above the strip so its boxes, not the empty pages, receive the clicks.
    picOptions->raise();
    // Disabling the panel also disables every box created in it.
    picOptions->setEnabled(false);
    picOptions->follow(tbsOptions);
    layout.picOptions = picOptions;

    auto* Line1 = new HorizontalLine(picOptions);
    Line1->setObjectName(QStringLiteral("Line1"));
    // The height is one pixel rather than twips; HorizontalLine fills that whole rectangle.
    Line1->setGeometry(QRect(twipsPoint(0, 480), QSize(pixels(3840), 1)));

    // Focus order starts at the strip, so Tab goes from the tabs into the first box, txtLevel.
    QWidget* previous = tbsOptions;
    QLabel* lastLabel = nullptr;
    for (const PanelItem& item : kPanel) {
        if (item.kind == PanelItem::Label) {
            lastLabel = makeLabel(item, picOptions);
            continue;
        }
        QLineEdit* edit = makeBox(item, picOptions);
        // Only the first box after a label becomes its buddy: "HP:" gets txtHPL, while txtHPR and
        // txtsHPL get none.
        if (lastLabel != nullptr && lastLabel->buddy() == nullptr) lastLabel->setBuddy(edit);
        QWidget::setTabOrder(previous, edit);
        previous = edit;
        // layout.boxes is indexed by Box value, not by kPanel order, so each edit lands in its own
        // Box slot.
        layout.boxes[static_cast<std::size_t>(item.box)] = edit;
    }
    return layout;
}

}  // namespace brindlemoor
