// Whether the program has a window system to start on, from the environment
// and Qt's own options, and the one line it prints when it has none.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ui/platform/GraphicalSession.h"

namespace brindlemoor::testing {
namespace {

struct SessionCase {
    const char* label;
    // The lookup below returns null for any name missing from this map, so every other variable
    // reads as unset.
    std::map<std::string, std::string> environment;  // only these are set
    QStringList arguments;                           // after the program's name
    bool has;
};

class GraphicalSessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(GraphicalSessionTest, NeedsADisplayAPlatformOrAnOptionNamingOne) {
    const SessionCase& c = GetParam();
    // Name queries are answered from the case's map; the returned pointer stays valid because the
    // parameter outlives the call.
    const auto lookup = [&c](const char* name) -> const char* {
        const auto found = c.environment.find(name);
        return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    // The program name is put in front because hasGraphicalSession receives the whole argument
    // list, including argv[0].
    const QStringList arguments = QStringList{QStringLiteral("brindlemoor-editor")} + c.arguments;
    EXPECT_EQ(hasGraphicalSession(arguments, lookup), c.has);
}

// Empty values count as unset; "-platformpluginpath" does not count, so options are matched as
// whole words; and after "--", "-platform" is a file name, not an option.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphicalSessionTest,
    ::testing::Values(
        SessionCase{"Nothing", {}, {}, false}, SessionCase{"X11", {{"DISPLAY", ":0"}}, {}, true},
        SessionCase{"Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, {}, true},
        SessionCase{"PlatformVariable", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, true},
        SessionCase{"EmptyVariablesCountAsUnset",
                    {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}},
                    {},
                    false},
        SessionCase{"OtherVariablesDoNotCount", {{"XDG_SESSION_TYPE", "x11"}}, {}, false},
        SessionCase{"PlatformOption", {}, {"-platform", "offscreen", "a.zs1"}, true},
        SessionCase{"PlatformOptionWithEquals", {}, {"--platform=offscreen"}, true},
        SessionCase{"DisplayOption", {}, {"-display", ":1"}, true},
        SessionCase{"OtherQtOption", {}, {"-platformpluginpath", "/x", "-style", "fusion"}, false},
        SessionCase{"FileNamedLikeAnOption", {}, {"--", "-platform"}, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(GraphicalSessionTest, TheLineNamesTheProgramAndBothVariables) {
    // Only the last part of argv[0] names the program, so "/usr/bin/brindlemoor-editor" gives
    // "brindlemoor-editor".
    EXPECT_EQ(noGraphicalSessionText({QStringLiteral("/usr/bin/brindlemoor-editor")}),
              QStringLiteral("brindlemoor-editor: no graphical session (neither DISPLAY nor "
                             "WAYLAND_DISPLAY is set)\n"));
}

struct FailureCase {
    const char* label;
    std::map<std::string, std::string> environment;
    QStringList arguments;
    // The attempts as Qt reported them, in order; they may be empty when Qt reported nothing.
    std::vector<PlatformAttempt> attempts;  // as Qt reported them
    const char* line;                       // after "brindlemoor-editor: "
};

class PlatformFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PlatformFailureTest, NamesWhatFailedAndTheSettingThatChoseIt) {
    const FailureCase& c = GetParam();
    const auto lookup = [&c](const char* name) -> const char* {
        const auto found = c.environment.find(name);
        return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    // A full path is given so that each expected line also shows the folder being dropped from the
    // program name.
    const QStringList arguments =
        QStringList{QStringLiteral("/usr/bin/brindlemoor-editor")} + c.arguments;
    // Every line is built as the program name, a colon and a space, the case's text, and a
    // newline.
    EXPECT_EQ(platformFailureText(arguments, lookup, c.attempts),
              QStringLiteral("brindlemoor-editor: %1\n").arg(QString::fromUtf8(c.line)));
}

// One-field attempts; the cases naming a missing plugin instead pass a second field of false.
const PlatformAttempt xcb{QStringLiteral("xcb")};
const PlatformAttempt wayland{QStringLiteral("wayland")};

// Options beat variables: "-display :7" is named over DISPLAY ":0". Two cases try wayland then
// xcb, yet the message follows whichever display variable is set. When WAYLAND_DISPLAY is unset,
// "wayland-0" is named. With no attempts, only the first entry of a ";" list is named, without the
// text after its ":". With nothing to go on, a general line is printed.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformFailureTest,
    ::testing::Values(
        FailureCase{"DisplayNotThere",
                    {{"DISPLAY", ":259"}},
                    {},
                    {xcb},
                    R"(cannot connect to the X display ":259" (DISPLAY))"},
        FailureCase{"DisplayOption",
                    {{"DISPLAY", ":0"}},
                    {"-display", ":7"},
                    {xcb},
                    R"(cannot connect to the X display ":7" (-display))"},
        FailureCase{
            "XcbWithoutDisplay",
            {{"QT_QPA_PLATFORM", "xcb"}},
            {},
            {xcb},
            R"(cannot connect to an X display (DISPLAY is not set; QT_QPA_PLATFORM is "xcb"))"},
        FailureCase{"WaylandSocketMissing",
                    {{"WAYLAND_DISPLAY", "wayland-9"}, {"XDG_RUNTIME_DIR", "/run/user/1"}},
                    {},
                    {wayland, xcb},
                    R"(cannot connect to the Wayland display "wayland-9" (WAYLAND_DISPLAY))"},
        FailureCase{
            "WaylandWithoutRuntimeFolder",
            {{"WAYLAND_DISPLAY", "wayland-9"}},
            {},
            {wayland},
            R"(cannot connect to the Wayland display "wayland-9" (WAYLAND_DISPLAY; XDG_RUNTIME_DIR is not set))"},
        FailureCase{"WaylandSocketByPath",
                    {{"WAYLAND_DISPLAY", "/tmp/w-1"}},
                    {},
                    {wayland},
                    R"(cannot connect to the Wayland display "/tmp/w-1" (WAYLAND_DISPLAY))"},
        FailureCase{
            "WaylandWithoutDisplay",
            {{"QT_QPA_PLATFORM", "wayland-egl"}},
            {},
            {{QStringLiteral("wayland-egl")}},
            R"(cannot connect to the Wayland display "wayland-0" (WAYLAND_DISPLAY is not set))"},
        FailureCase{"SessionTypeTriedWaylandFirst",
                    {{"DISPLAY", ":259"}, {"XDG_SESSION_TYPE", "wayland"}},
                    {},
                    {wayland, xcb},
                    R"(cannot connect to the X display ":259" (DISPLAY))"},
        FailureCase{"NoSuchPlugin",
                    {{"QT_QPA_PLATFORM", "nosuch"}, {"DISPLAY", ":0"}},
                    {},
                    {{QStringLiteral("nosuch"), false}},
                    R"(there is no window system plugin "nosuch" (QT_QPA_PLATFORM))"},
        FailureCase{"NoSuchPluginByOption",
                    {},
                    {"--platform=nosuch"},
                    {{QStringLiteral("nosuch"), false}},
                    R"(there is no window system plugin "nosuch" (-platform))"},
        FailureCase{"PluginFailedWithoutSayingSo",
                    {{"QT_QPA_PLATFORM", "linuxfb:fb=/dev/fb9;xcb"}},
                    {},
                    {},
                    R"(the window system plugin "linuxfb" could not start (QT_QPA_PLATFORM))"},
        FailureCase{"NothingKnown", {}, {}, {}, "no window system could be started"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace brindlemoor::testing
