// The waypoints demo scene and its play script, run as a person would:
//   vessik --headless --scene assets/demo/waypoints-demo.json --script
//   assets/demo/waypoints-demo.play

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/run_command.h"
#include "tests/support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(VESSIK_SOURCE_DIR) / "assets" / "demo";

// The demo with its walker's waypoints emptied does not open, and says where.
TEST(WaypointsDemo, WithoutWaypointsItIsRefusedNamingTheFileAndPlace) {
    const vktest::FreshFolder data("waypoints-demo-empty");
    std::ifstream in(kDemo / "waypoints-demo.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string walker = R"("waypoints": [)";
    const size_t from = text.find(walker);
    ASSERT_NE(from, std::string::npos);
    const size_t to = text.find(']', from);
    text.replace(from, to + 1 - from, R"("waypoints": [])");
    const vktest::FreshFolder scenes("waypoints-demo-scene");
    fs::create_directories(scenes.GetString());
    const fs::path broken = fs::path(scenes.GetString()) / "broken-demo.json";
    std::ofstream(broken) << text;
    const testutil::CommandResult r = testutil::RunCommand(
        std::string(VESSIK_BINARY) + " --headless --scene '" + broken.string() +
        "' --seconds 1 --data-dir '" + data.GetString() + "'");
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("broken-demo.json"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("/fields/waypoints: WaypointFollower.waypoints is required"),
              std::string::npos)
        << r.output;
}

}  // namespace
