// The walkthroughs win and lose the levels as a player would: no line of
// theirs puts the player somewhere, calls or sets the game's state, or
// writes a stored value by hand.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool IsWalkthrough(const std::string& name) {
    return name.rfind("walkthrough", 0) == 0 || name.rfind("catch-level-", 0) == 0;
}

TEST(WalkthroughRules, NoWalkthroughLineDoesWhatAPlayerCannot) {
    // The commands a walkthrough never uses, each a line's first words.
    const std::string_view forbidden[] = {"player ", "call ", "set ", "pref set "};
    for (const auto& entry :
         fs::directory_iterator(fs::path(VESSIK_SOURCE_DIR) / "assets" / "scripts")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".play" || !IsWalkthrough(name)) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            const size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line[start] == '#') continue;
            const std::string_view command = std::string_view(line).substr(start);
            for (std::string_view f : forbidden)
                EXPECT_NE(command.substr(0, f.size()), f) << name << ":" << n << ": " << line;
        }
    }
}

TEST(WalkthroughRules, TheGameEachLevelAndEachCatchHaveTheirWalkthrough) {
    std::vector<std::string> names = {"walkthrough", "catch-level-4", "catch-level-6",
                                      "catch-level-8"};
    for (int n = 0; n < 10; ++n) names.push_back("walkthrough-level-" + std::to_string(n));
    for (const std::string& name : names)
        EXPECT_TRUE(
            fs::exists(fs::path(VESSIK_SOURCE_DIR) / "assets" / "scripts" / (name + ".play")))
            << name;
}

}  // namespace
