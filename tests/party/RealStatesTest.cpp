// The manifest of tests/data/states lists every state there, so a state
// added without its line, or a line without its file, fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/RealStates.h"

namespace brindlemoor::testing {
namespace {

TEST(RealStatesTest, TheManifestListsEveryStateInTheFolderOnce) {
    std::set<std::string> listed;
    for (const RealState& state : allRealStates()) {
        EXPECT_TRUE(listed.insert(state.file).second) << state.file << " is listed twice";
        EXPECT_FALSE(state.layers.empty()) << state.file;
        EXPECT_FALSE(state.description.empty()) << state.file;
    }
    const std::set<std::string> notStates{"README.md", "manifest.tsv"};
    std::set<std::string> present;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(realStatePath("")))) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && !notStates.count(name)) present.insert(name);
    }
    EXPECT_EQ(present, listed);
}

}  // namespace
}  // namespace brindlemoor::testing
