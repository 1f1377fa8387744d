// The game as a process: what QA and the README commands see.

#include <gtest/gtest.h>

#include <string>

#include "tests/run_command.h"
#include "tests/support/fresh_folder.h"

namespace {

using Result = testutil::CommandResult;

Result RunGame(const std::string& args) {
    return testutil::RunCommand(std::string(VESSIK_BINARY) + " " + args);
}

TEST(Binary, HeadlessRunStartsRunsAndQuitsCleanly) {
    vktest::FreshFolder data("binary");
    // The game moves on to the main menu within 3 s; the menu moves the top banner when it starts.
    Result r = RunGame("--headless --seconds 4 --fps 30 --data-dir '" + data.GetString() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("MobAdsNetwork.instance._bannerPosition = TopRight"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("quit after 120 frames"), std::string::npos) << r.output;
}

TEST(Binary, BadCommandLinesExitWithStatusTwoAndTheUsage) {
    for (const char* args : {"--nope", "--fps", "--seconds soon", "--headless --fps 0"}) {
        Result r = RunGame(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.output.find("usage: vessik"), std::string::npos) << args;
    }
    EXPECT_EQ(RunGame("--help").status, 0);
}

}  // namespace
