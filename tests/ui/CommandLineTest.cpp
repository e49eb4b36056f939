// What the program makes of its arguments: the one optional file, made
// absolute against the folder it was started in, --help and --version, and
// clear errors for anything else.
#include <gtest/gtest.h>

#include "ui/platform/CommandLine.h"

namespace brindlemoor::testing {
namespace {

using Action = CommandLine::Action;

// One case: a label for the test name, the arguments after the program's name, the expected action
// and file name, and a fragment that must appear in the printed text. An empty fragment places no
// demand, since contains() finds an empty string in any text.
struct ArgumentCase {
    const char* label;
    QStringList arguments;  // after the program's name
    Action action;
    std::string fileName;
    const char* textHas;  // part of what is printed
};

void PrintTo(const ArgumentCase& c, std::ostream* out) {
    *out << c.label;
}

class CommandLineTest : public ::testing::TestWithParam<ArgumentCase> {};

// The program path is put in front of the case's arguments, and "/home/me/states" is the working
// folder, so "saves/slot.zst" must become "/home/me/states/saves/slot.zst".
TEST_P(CommandLineTest, ReadsTheArguments) {
    const ArgumentCase& c = GetParam();
    const CommandLine line =
        parseCommandLine(QStringList{QStringLiteral("/usr/bin/brindlemoor-editor")} + c.arguments,
                         "/home/me/states");
    EXPECT_EQ(line.action, c.action) << line.text.toStdString();
    EXPECT_EQ(line.fileName, c.fileName);
    EXPECT_TRUE(line.text.contains(QString::fromUtf8(c.textHas))) << line.text.toStdString();
}

// The usage line that every error must repeat.
const QString kUsage = QStringLiteral("Usage: brindlemoor-editor [options] [file]");

// Qt's own options such as -style with its value, and -session, pass through to the file that
// follows; "--" ends the options, so "-odd.zs1" is read as a file name; --help wins over a file
// that comes before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        ArgumentCase{"NoArgument", {}, Action::Run, "", ""},
        ArgumentCase{
            "AbsoluteFile", {"/media/usb/slot.zs3"}, Action::Run, "/media/usb/slot.zs3", ""},
        ArgumentCase{
            "RelativeFile", {"saves/slot.zst"}, Action::Run, "/home/me/states/saves/slot.zst", ""},
        // Kept as given: "..", a link on the way, are the file system's to resolve.
        ArgumentCase{
            "RelativeWithDots", {"../slot.zs1"}, Action::Run, "/home/me/states/../slot.zs1", ""},
        ArgumentCase{
            "NameAfterDoubleDash", {"--", "-odd.zs1"}, Action::Run, "/home/me/states/-odd.zs1", ""},
        ArgumentCase{
            "NonAsciiName", {"Störung.zs1"}, Action::Run, "/home/me/states/Störung.zs1", ""},
        ArgumentCase{"QtOptionLetThrough",
                     {"-style", "fusion", "slot.zs1"},
                     Action::Run,
                     "/home/me/states/slot.zs1",
                     ""},
        ArgumentCase{"SessionRestart",
                     {"-session", "1234abcd", "slot.zs1"},
                     Action::Run,
                     "/home/me/states/slot.zs1",
                     ""},
        ArgumentCase{
            "Help", {"--help"}, Action::Help, "", "Usage: brindlemoor-editor [options] [file]"},
        ArgumentCase{"ShortHelp", {"-h"}, Action::Help, "", "--version"},
        ArgumentCase{"HelpWinsOverAFile", {"slot.zs1", "--help"}, Action::Help, "", "[file]"},
        ArgumentCase{"Version", {"--version"}, Action::Version, "", "brindlemoor-editor 1.0"},
        ArgumentCase{"ShortVersion", {"-v"}, Action::Version, "", "1.0"},
        ArgumentCase{
            "UnknownOption", {"--frobnicate"}, Action::Error, "", "Unknown option 'frobnicate'"},
        ArgumentCase{"UnknownOptionWithAFile",
                     {"-x", "slot.zs1"},
                     Action::Error,
                     "",
                     "Try 'brindlemoor-editor --help'"},
        ArgumentCase{"TwoFiles", {"a.zs1", "b.zs1"}, Action::Error, "", "Only one file"},
        ArgumentCase{"EmptyName", {""}, Action::Error, "", "The file name is empty"},
        ArgumentCase{"MissingOptionValue", {"-style"}, Action::Error, "", "Missing value"}),
    [](const auto& info) { return std::string(info.param.label); });

// An unknown option must still print the usage line along with the error.
TEST(CommandLineTest, ErrorsShowTheUsageLine) {
    const CommandLine line =
        parseCommandLine({QStringLiteral("brindlemoor-editor"), QStringLiteral("--bad")}, "/");
    EXPECT_TRUE(line.text.contains(kUsage));
}

// With an empty working folder there is nothing to resolve against, so the relative name comes
// back unchanged.
TEST(CommandLineTest, AnUnknownWorkingFolderLeavesARelativeNameAsGiven) {
    const CommandLine line =
        parseCommandLine({QStringLiteral("brindlemoor-editor"), QStringLiteral("slot.zs1")}, "");
    EXPECT_EQ(line.fileName, "slot.zs1");
}

// Joining "/" with "slot.zs1" must give "/slot.zs1", not "//slot.zs1".
TEST(CommandLineTest, TheRootFolderGivesNoDoubleSlash) {
    const CommandLine line =
        parseCommandLine({QStringLiteral("brindlemoor-editor"), QStringLiteral("slot.zs1")}, "/");
    EXPECT_EQ(line.fileName, "/slot.zs1");
}

}  // namespace
}  // namespace brindlemoor::testing
