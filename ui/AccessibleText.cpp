#include "ui/AccessibleText.h"

#include <array>

namespace brindlemoor {
namespace {

// In field-table order, like the Box enumeration. The HP and PP rows show
// three boxes after one caption; left to right they are 1, 2 and 3 of 3.
constexpr std::array<const char*, kBoxCount> kBoxNames = {
    "Level",              // txtLevel
    "Experience points",  // txtExpP
    "HP, 2 of 3",         // txtHPR
    "PP, 2 of 3",         // txtPPR
    "Offense",            // txtOffense
    "Defense",            // txtDefense
    "Speed",              // txtSpeed
    "Guts",               // txtGuts
    "Luck",               // txtLuck
    "Vitality",           // txtVitality
    "IQ",                 // txtIQ
    "HP, 3 of 3",         // txtsHPL
    "HP, 1 of 3",         // txtHPL
    "PP, 3 of 3",         // txtsPPL
    "PP, 1 of 3",         // txtPPL
};

constexpr const char* kRange = "A whole number from 0 to %1";
constexpr const char* kMemberStrip = "Party member";
constexpr const char* kMemberTab = "Party member %1";
constexpr const char* kNoStateLoaded = "Open a state with File > Load, Ctrl+O";
constexpr const char* kAboutText = "About";
constexpr const char* kAboutLogo = "Brindlemoor Editor logo";

}  // namespace

QString boxAccessibleName(Box box) {
    return QString::fromLatin1(kBoxNames.at(static_cast<std::size_t>(box)));
}

QString boxAccessibleDescription(Box box) {
    return QString::fromLatin1(kRange).arg(fieldRow(box).maximum);
}

QString memberStripAccessibleName() {
    return QString::fromLatin1(kMemberStrip);
}

QString memberTabAccessibleName(int member) {
    return QString::fromLatin1(kMemberTab).arg(member);
}

QString memberPanelAccessibleName(int member) {
    return memberTabAccessibleName(member);
}

QString memberPanelDisabledDescription() {
    return QString::fromLatin1(kNoStateLoaded);
}

QString aboutTextAccessibleName() {
    return QString::fromLatin1(kAboutText);
}

QString aboutLogoAccessibleName() {
    return QString::fromLatin1(kAboutLogo);
}

}  // namespace brindlemoor
