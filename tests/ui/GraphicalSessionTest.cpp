// Whether the program has a window system to start on, from the environment
// and Qt's own options, and the one line it prints when it has none.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ui/GraphicalSession.h"

namespace brindlemoor::testing {
namespace {

struct SessionCase {
    const char* label;
    std::map<std::string, std::string> environment;  // only these are set
    QStringList arguments;                           // after the program's name
    bool has;
};

class GraphicalSessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(GraphicalSessionTest, NeedsADisplayAPlatformOrAnOptionNamingOne) {
    const SessionCase& c = GetParam();
    const auto lookup = [&c](const char* name) -> const char* {
        const auto found = c.environment.find(name);
        return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    const QStringList arguments = QStringList{QStringLiteral("brindlemoor-editor")} + c.arguments;
    EXPECT_EQ(hasGraphicalSession(arguments, lookup), c.has);
}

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
    EXPECT_EQ(noGraphicalSessionText({QStringLiteral("/usr/bin/brindlemoor-editor")}),
              QStringLiteral("brindlemoor-editor: no graphical session (neither DISPLAY nor "
                             "WAYLAND_DISPLAY is set)\n"));
}

}  // namespace
}  // namespace brindlemoor::testing
