// `vessik --demo`: a play script played for a person to watch, frame by
// frame at the real pace, with the same results as --script: passed, failed
// at a line, or refused before the first frame; drawn in a window where one
// opens, headless where none does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/cli.h"
#include "tests/run_command.h"
#include "tests/support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

using Result = testutil::CommandResult;

TEST(Demo, PlaysTheScriptWithTheSameResultsAsAScriptRun) {
    vktest::FreshFolder dir("demo");
    dir.Make();
    struct Case {
        const char* script;
        int status;
        const char* said;  // in the output
    };
    const Case cases[] = {
        // Every expectation holds: the splash, then the main menu's load on its way.
        {"wait 0.5\nexpect scene 0\n", 0, "passed"},
        // One fails: named by its line, as --script names it.
        {"wait 0.2\nexpect scene 3\n", 1, ":2:"},
        // A name the game does not know is refused before the first frame.
        {"frames 1\ntap Nobody.Method\n", 2, "Nobody"},
    };
    for (const Case& c : cases) {
        const fs::path script = dir / "demo.play";
        std::ofstream(script) << c.script;
        const Result r =
            testutil::RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + VESSIK_BINARY +
                                 " --demo --script '" + script.string() + "'");
        EXPECT_EQ(r.status, c.status) << c.script << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << c.script << r.output;
        // No display here: the demo says so and plays headless at the real pace.
        EXPECT_NE(r.output.find("no display here: running headless"), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("demo: " + script.string() + " at the real pace, headless"),
                  std::string::npos)
            << r.output;
    }
}

TEST(Demo, InAWindowEveryFrameIsDrawn) {
    if (!fs::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is missing (tools/setup.sh)";
    vktest::FreshFolder dir("demo");
    dir.Make();
    const fs::path script = dir / "demo.play", shot = dir / "splash.png";
    std::ofstream(script) << "wait 0.5\nscreenshot " << shot.string() << "\nexpect scene 0\n";
    // As the window tests run it: the leak checker off for the system's GL driver.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const Result r =
        testutil::RunCommand(std::string("env ASAN_OPTIONS='") + (asan ? asan : "") +
                             ":detect_leaks=0' /usr/bin/xvfb-run -a -s '-screen 0 1280x720x24' " +
                             VESSIK_BINARY + " --demo --script '" + script.string() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("at the real pace, in the window"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(shot)) << r.output;
}

TEST(Demo, WithoutAScriptItPlaysTheWalkthrough) {
    // The walkthrough plays for minutes: the line naming it comes first, and
    // an interrupt ends the demo in order.
    const Result r = testutil::RunCommand(std::string("timeout -s INT 2 env -u DISPLAY ") +
                                          VESSIK_BINARY + " --demo --headless");
    EXPECT_NE(r.output.find(std::string("/") + app::kDemoScript + " at the real pace, headless"),
              std::string::npos)
        << r.output;
}

TEST(Demo, FlagsThatDoNotGoWithIt) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        // A demo plays its script to its end.
        {{"--demo", "--seconds", "3"}, "--seconds does not go with it"},
        // Its screens are photographed by the script's own lines.
        {{"--demo", "--screenshot", "a.png"}, "use the script's screenshot lines"},
        {{"--demo=yes"}, "--demo takes no value"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(app::ParseCommandLine(c.args, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    const auto options = app::ParseCommandLine({"--demo", "--trace", "t.jsonl"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->demo);
}

}  // namespace
