/*
 * Spells out, as Latin-1 text turned into QString, what screen readers hear for the editor's
 * boxes, member tabs, member panel and about window. Box names come from a table indexed by the
 * Box value.
 */
#include "ui/forms/AccessibleText.h"

#include <array>

namespace brindlemoor {
namespace {

// Pairs each name with its Box so the static_assert below can check the table's order.
struct SpokenBox {
    Box box;
    const char* name;
};

// In field-table order, which the compiler checks. The HP and PP rows show
// three boxes after one caption; left to right they are 1, 2 and 3 of 3.
constexpr std::array<SpokenBox, kBoxCount> kBoxNames = {{
    {Box::txtLevel, "Level"},
    {Box::txtExpP, "Experience points"},
    {Box::txtHPR, "HP, 2 of 3"},
    {Box::txtPPR, "PP, 2 of 3"},
    {Box::txtOffense, "Offense"},
    {Box::txtDefense, "Defense"},
    {Box::txtSpeed, "Speed"},
    {Box::txtGuts, "Guts"},
    {Box::txtLuck, "Luck"},
    {Box::txtVitality, "Vitality"},
    {Box::txtIQ, "IQ"},
    {Box::txtsHPL, "HP, 3 of 3"},
    {Box::txtHPL, "HP, 1 of 3"},
    {Box::txtsPPL, "PP, 3 of 3"},
    {Box::txtPPL, "PP, 1 of 3"},
}};
// If a row moved, boxAccessibleName would return another box's name; the build stops instead.
static_assert(rowsInBoxOrder(kBoxNames), "boxAccessibleName() indexes the table by Box");

constexpr const char* kRange = "A whole number from 0 to %1";
constexpr const char* kMemberStrip = "Party member";
constexpr const char* kMemberTab = "Party member %1";
constexpr const char* kNoStateLoaded = "Open a state with File > Load, Ctrl+O";
constexpr const char* kAboutText = "About";
constexpr const char* kAboutLogo = "Brindlemoor Editor logo";

}  // namespace

QString boxAccessibleName(Box box) {
    // at() throws std::out_of_range for a Box value past the table instead of reading beyond it.
    return QString::fromLatin1(kBoxNames.at(static_cast<std::size_t>(box)).name);
}

QString boxAccessibleDescription(Box box) {
    // The bound comes from the field table row: a maximum of 255 gives "A whole number from 0 to
    // 255".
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
