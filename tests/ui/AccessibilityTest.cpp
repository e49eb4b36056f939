// What a screen reader is told about each control, read through Qt's
// accessibility interfaces as the AT-SPI bridge reads them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <functional>

#include "party/StateFileError.h"
#include "tests/support/ui/EditorHarness.h"
#include "tests/support/ui/ModalWatch.h"
#include "ui/frmAbout.h"

namespace brindlemoor::testing {
namespace {

QAccessibleInterface* accessibleOf(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(iface, nullptr) << object->objectName().toStdString();
    return iface;
}

QString name(QObject* object) {
    QAccessibleInterface* iface = accessibleOf(object);
    return iface != nullptr ? iface->text(QAccessible::Name) : QString();
}

// Every focusable control a user can reach in the shown window has the name
// a screen reader says when it takes the focus. Returns how many there are.
int expectFocusableControlsNamed(QWidget* window) {
    int seen = 0;
    std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* iface) {
        const QAccessible::State state = iface->state();
        if (state.focusable && !state.invisible) {
            ++seen;
            EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty())
                << "a focusable control with role " << iface->role() << " in "
                << window->objectName().toStdString();
        }
        for (int i = 0; i < iface->childCount(); ++i) {
            if (QAccessibleInterface* child = iface->child(i)) visit(child);
        }
    };
    visit(accessibleOf(window));
    return seen;
}

struct BoxSpeech {
    const char* box;
    const char* name;
    int maximum;
};

// The fifteen boxes in tab order.
constexpr BoxSpeech kBoxes[] = {
    {"txtLevel", "Level", 255},
    {"txtExpP", "Experience points", 2147483},
    {"txtHPL", "HP, 1 of 3", 9999},
    {"txtHPR", "HP, 2 of 3", 9999},
    {"txtsHPL", "HP, 3 of 3", 9999},
    {"txtPPL", "PP, 1 of 3", 9999},
    {"txtPPR", "PP, 2 of 3", 9999},
    {"txtsPPL", "PP, 3 of 3", 9999},
    {"txtOffense", "Offense", 255},
    {"txtDefense", "Defense", 255},
    {"txtSpeed", "Speed", 255},
    {"txtGuts", "Guts", 255},
    {"txtLuck", "Luck", 255},
    {"txtVitality", "Vitality", 255},
    {"txtIQ", "IQ", 255},
};

TEST(AccessibilityTest, EachBoxIsNamedInFullWordsAndSaysItsRange) {
    EditorHarness h;
    for (const BoxSpeech& row : kBoxes) {
        SCOPED_TRACE(row.box);
        auto* box = h.window.findChild<QLineEdit*>(QString::fromLatin1(row.box));
        ASSERT_NE(box, nullptr);
        QAccessibleInterface* iface = accessibleOf(box);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::EditableText);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromLatin1(row.name));
        EXPECT_EQ(iface->text(QAccessible::Description),
                  QStringLiteral("A whole number from 0 to %1").arg(row.maximum));
    }
}

TEST(AccessibilityTest, EachCaptionIsTheLabelOfTheBoxRightOfIt) {
    EditorHarness h;
    const std::pair<const char*, const char*> captions[] = {
        {"Level:", "txtLevel"}, {"Experience Points:", "txtExpP"},
        {"HP:", "txtHPL"},      {"PP:", "txtPPL"},
        {"Off:", "txtOffense"}, {"Def:", "txtDefense"},
        {"Spd:", "txtSpeed"},   {"Gts:", "txtGuts"},
        {"Lck:", "txtLuck"},    {"Vit:", "txtVitality"},
        {"IQ:", "txtIQ"},
    };
    for (const auto& [caption, boxName] : captions) {
        SCOPED_TRACE(caption);
        QLabel* label = nullptr;
        for (QLabel* candidate : h.window.findChildren<QLabel*>()) {
            if (candidate->text() == QString::fromLatin1(caption)) label = candidate;
        }
        ASSERT_NE(label, nullptr) << "the caption on screen is unchanged";
        QAccessibleInterface* box =
            accessibleOf(h.window.findChild<QLineEdit*>(QString::fromLatin1(boxName)));
        ASSERT_NE(box, nullptr);
        const auto labelled = box->relations(QAccessible::Label);
        ASSERT_EQ(labelled.size(), 1);
        EXPECT_EQ(labelled.front().first->object(), label);
    }
}

TEST(AccessibilityTest, TabsAreThePartyMembers) {
    EditorHarness h;
    QTabWidget* strip = h.tabs();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(name(strip), "Party member");
    QAccessibleInterface* bar = accessibleOf(strip->tabBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(strip->tabText(i), QStringLiteral("P.%1").arg(i + 1)) << "shown as before";
        EXPECT_EQ(bar->child(i)->role(), QAccessible::PageTab);
        EXPECT_EQ(bar->child(i)->text(QAccessible::Name),
                  QStringLiteral("Party member %1").arg(i + 1));
    }
}

TEST(AccessibilityTest, TheRuleIsASeparator) {
    EditorHarness h;
    auto* line = h.window.findChild<QWidget*>(QStringLiteral("Line1"));
    ASSERT_NE(line, nullptr);
    QAccessibleInterface* iface = accessibleOf(line);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Separator);
}

TEST(AccessibilityTest, EveryFocusableControlHasAName) {
    EditorHarness h;
    ASSERT_TRUE(h.showActive());
    // The tab strip and the fifteen boxes at least.
    EXPECT_GE(expectFocusableControlsNamed(&h.window), 16);
    QWidget owner;
    frmAbout about(&owner);
    about.show();
    EXPECT_GE(expectFocusableControlsNamed(&about), 1) << "the about text";
}

TEST(AccessibilityTest, AboutTextIsReadOnlyTextAndTheLogoIsNamed) {
    QWidget owner;
    frmAbout about(&owner);
    auto* text = about.findChild<QPlainTextEdit*>(QStringLiteral("txtAbout"));
    ASSERT_NE(text, nullptr);
    QAccessibleInterface* iface = accessibleOf(text);
    ASSERT_NE(iface, nullptr);
    EXPECT_TRUE(iface->state().readOnly);
    ASSERT_NE(iface->textInterface(), nullptr);
    QAccessibleTextInterface* content = iface->textInterface();
    // The whole text as the window holds it, all eight lines.
    const QString spoken = content->text(0, content->characterCount());
    EXPECT_EQ(spoken.toStdString(), frmAbout::aboutText().toStdString());

    auto* logo = about.findChild<QLabel*>(QStringLiteral("imgAbout"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(name(logo), "Brindlemoor Editor logo");
}

TEST(AccessibilityTest, AMessageIsAnAlertThatCarriesTheWholeSentence) {
    const QString text = QString::fromStdString(
        failureMessage(FileCommand::Save, "/tmp/x.zs1", FileStep::Open, "Permission denied"));
    QWidget owner;
    owner.show();
    QAccessible::Role role = QAccessible::NoRole;
    QString description;
    ModalWatch watch([&](QWidget* modal) {
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(modal)) {
            role = iface->role();
            description = iface->text(QAccessible::Description);
        }
        modal->close();
    });
    QtErrorMessages().showError(&owner, text);

    ASSERT_EQ(watch.handled(), 1);
    EXPECT_EQ(role, QAccessible::AlertMessage);
    EXPECT_EQ(description, text);
}

TEST(AccessibilityTest, TheOverwriteQuestionIsAnAlertThatCarriesTheWholeQuestion) {
    const QString text = overwriteQuestion("/tmp/x.zs1");
    QWidget owner;
    owner.show();
    QAccessible::Role role = QAccessible::NoRole;
    QString description;
    ModalWatch watch([&](QWidget* modal) {
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(modal)) {
            role = iface->role();
            description = iface->text(QAccessible::Description);
        }
        modal->close();
    });
    EXPECT_FALSE(QtErrorMessages().askOverwrite(&owner, text)) << "closing the box is Cancel";

    ASSERT_EQ(watch.handled(), 1);
    EXPECT_EQ(role, QAccessible::AlertMessage);
    EXPECT_EQ(description, text);
}

}  // namespace
}  // namespace brindlemoor::testing
