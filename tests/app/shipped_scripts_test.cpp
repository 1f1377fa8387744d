// Every shipped play script is a test: it must pass against the game as built.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/run_command.h"
#include "tests/support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

// Turns each .play file directly inside assets/scripts into a test case of its own. The stems
// listed here become the suite's parameters, and the test body rebuilds the path from a stem and
// runs the game headless on it, passing on exit status 0. The folder is read when the test program
// runs, so a new script needs no change here.
std::vector<std::string> ShippedScripts() {
    std::vector<std::string> names;
    for (const auto& entry :
         fs::directory_iterator(fs::path(VESSIK_SOURCE_DIR) / "assets" / "scripts"))
        if (entry.path().extension() == ".play") names.push_back(entry.path().stem().string());
    // Directory iteration has no specified order; sorting keeps the cases in the same order
    // everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

class ShippedScript : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedScript, Passes) {
    const fs::path script =
        fs::path(VESSIK_SOURCE_DIR) / "assets" / "scripts" / (GetParam() + ".play");
    const vktest::FreshFolder data("shipped");
    const testutil::CommandResult r =
        testutil::RunCommand(std::string(VESSIK_BINARY) + " --headless --script '" +
                             script.string() + "' --data-dir '" + data.GetString() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Assets, ShippedScript, ::testing::ValuesIn(ShippedScripts()),
                         [](const ::testing::TestParamInfo<std::string>& script) {
                             std::string name = script.param;
                             // GoogleTest wants letters, digits and underscores here, so
                             // "catch-level-4" becomes "catch_level_4". Names must stay unique:
                             // stems "a-b" and "a_b" would clash.
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                                 '_');
                             return name;
                         });

}  // namespace
