// The player demo scene and its play script, run as a person would:
//   vessik --headless --scene assets/demo/fps-player-demo.json --script
//   assets/demo/fps-player-demo.play

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/run_command.h"
#include "tests/support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(PlayerDemo, ItsPlayScriptPasses) {
    const fs::path demo = fs::path(VESSIK_SOURCE_DIR) / "assets" / "demo";
    const vktest::FreshFolder data("fps-player-demo");
    const testutil::CommandResult r = testutil::RunCommand(
        std::string(VESSIK_BINARY) + " --headless --scene '" +
        (demo / "fps-player-demo.json").string() + "' --script '" +
        (demo / "fps-player-demo.play").string() + "' --data-dir '" + data.GetString() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("passed"), std::string::npos) << r.output;
}

}  // namespace
