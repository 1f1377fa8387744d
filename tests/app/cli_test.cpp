/*
 * Checks the command-line parser without starting the game, by passing it lists of words and
 * looking at the options or the message that comes back. The first test gives many flags in one
 * line, mixing "--flag value" with "--flag=value", then parses short lines for defaults and single
 * flags. The second walks a table of lines that must be refused, each with a fragment of the
 * message that names the flag and its value.
 */
#include "app/cli.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, AcceptsEveryFlagInBothSpellings) {
    std::string error;
    auto options = app::ParseCommandLine(
        {"--headless", "--seconds", "2.5", "--fps=30", "--data-dir", "/tmp/v", "--network",
         "carrier", "--decimal-separator", ",", "--window", "800x600"},
        error);
    // The lines below read through the optional, so a refusal has to end the test here with the
    // parser's own message.
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->seconds, 2.5);
    EXPECT_EQ(options->fps, 30);
    EXPECT_EQ(options->dataDir, "/tmp/v");
    EXPECT_EQ(options->network, vk::NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(options->decimalSeparator, ",");
    EXPECT_EQ(options->windowWidth, 800);
    EXPECT_EQ(options->windowHeight, 600);
    // An empty command line is accepted and gives the defaults: a point as the separator and a
    // window 1280 wide. From here on each result is read at once, so these lines must all parse.
    EXPECT_EQ(app::ParseCommandLine({}, error)->decimalSeparator, ".");
    EXPECT_EQ(app::ParseCommandLine({}, error)->windowWidth, 1280);
    EXPECT_EQ(app::ParseCommandLine({"--script-help"}, error)->scriptHelp, app::ScriptHelp::Text);
    EXPECT_EQ(app::ParseCommandLine({"--script-help=markdown"}, error)->scriptHelp,
              app::ScriptHelp::Markdown);
    // The Arabic decimal separator, one character of two bytes.
    EXPECT_EQ(app::ParseCommandLine({"--decimal-separator=\u066b"}, error)->decimalSeparator,
              "\u066b");
}

TEST(CommandLine, BadArgumentsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The lone byte \xd9 is the first half of the two-byte separator accepted above, so a
    // separator cut in the middle of its character is refused. The screenshot rows are about flags
    // that clash with each other, not about a bad value.
    const Case cases[] = {
        {{"--fly"}, "unknown argument \"--fly\""},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "-1"}, "--seconds: \"-1\""},
        {{"--seconds", "inf"}, "--seconds: \"inf\""},
        {{"--seconds", "3s"}, "--seconds: \"3s\""},
        {{"--fps", "0"}, "--fps: \"0\""},
        {{"--fps", "60.5"}, "--fps: \"60.5\""},
        {{"--data-dir="}, "--data-dir: the folder name is empty"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--network", "wifi"}, "--network: \"wifi\""},
        // a separator must not read as part of the number, and is one character
        {{"--decimal-separator", "5"}, "--decimal-separator: \"5\""},
        {{"--decimal-separator", "-"}, "--decimal-separator: \"-\""},
        {{"--decimal-separator", ".,"}, "--decimal-separator: \".,\""},
        {{"--decimal-separator", " "}, "--decimal-separator: \" \""},
        {{"--decimal-separator="}, "--decimal-separator: \"\""},
        {{"--decimal-separator", "\xd9"}, "--decimal-separator: \"\xd9\""},
        // A screenshot is the window's frame at the end of a timed run.
        {{"--screenshot", "a.png"}, "--screenshot goes with --seconds"},
        {{"--screenshot", "a.png", "--seconds", "1", "--headless"},
         "--screenshot needs the window"},
        {{"--screenshot", "a.png", "--script", "s.play"}, "use the script's screenshot lines"},
        // a window's size: two whole numbers, neither tiny nor absurd
        {{"--window", "800"}, "--window: \"800\" is not a size"},
        {{"--window", "800x"}, "--window: \"800x\""},
        {{"--window", "100x600"}, "--window: \"100x600\""},
        {{"--window", "800x-600"}, "--window: \"800x-600\""},
        {{"--window=1e3x600"}, "--window: \"1e3x600\""},
        // the help of the play-script commands comes as text or as the doc's tables
        {{"--script-help=html"}, "--script-help: \"html\" is not markdown"},
    };
    // Each row gets its own error string, so a message from an earlier row cannot satisfy a later
    // one.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(app::ParseCommandLine(c.args, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
