// Every demo scene under assets/demo/ with a play script beside it is a test,
// run as a person would: vessik --headless --scene X.json --script X.play.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/run_command.h"
#include "tests/support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(VESSIK_SOURCE_DIR) / "assets" / "demo";

// Gives the names without folder or extension, so one name leads to both the scene and the script:
// "menu" stands for menu.json and menu.play. Scenes without a script are left out.
std::vector<std::string> Demos() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kDemo))
        if (entry.path().extension() == ".play") names.push_back(entry.path().stem().string());
    // A directory is listed in no particular order; sorting keeps the order of the tests the same
    // on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

class DemoScript : public ::testing::TestWithParam<std::string> {};

TEST_P(DemoScript, Passes) {
    const fs::path scene = kDemo / (GetParam() + ".json");
    // Without the scene the game's own failure would hide the cause, so the test stops here and
    // names the file.
    ASSERT_TRUE(fs::exists(scene)) << "a demo script needs its scene beside it: " << scene;
    const vktest::FreshFolder data("demo");
    const testutil::CommandResult r = testutil::RunCommand(
        std::string(VESSIK_BINARY) + " --headless --scene '" + scene.string() + "' --script '" +
        (kDemo / (GetParam() + ".play")).string() + "' --data-dir '" + data.GetString() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("passed"), std::string::npos) << r.output;
}

// The test's name is made from the file's, since GoogleTest takes only letters, digits and
// underscores: "ads-menu" becomes "ads_menu". Names must stay distinct after that change, so "a-b"
// and "a_b" cannot both be demos.
INSTANTIATE_TEST_SUITE_P(Assets, DemoScript, ::testing::ValuesIn(Demos()),
                         [](const ::testing::TestParamInfo<std::string>& demo) {
                             std::string name = demo.param;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     // The cast is needed because isalnum is undefined for
                                     // negative values, which a plain char can hold.
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

}  // namespace
