// The command line's share of the SDKs: --ads settings and `vessik analytics`.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/cli.h"
#include "sdk/analytics/local_analytics.h"
#include "tests/run_command.h"
#include "tests/support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs each row through the parser, then follows one accepted setting into the configuration it is
// meant to change.
TEST(SdkCommandLine, AdsFlagsAreAdsLinesWithoutTheWordAds) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // empty: accepted
        // Compared only for accepted rows; the zeros in the rejected ones are never read.
        size_t settings;
    };
    // Both spellings, "--ads=value" and "--ads value", are covered, and repeating the flag adds
    // up: the second row expects 2 settings.
    const Case cases[] = {
        {{"--ads", "primary interstitial nofill \"No fill today\" after 1"}, "", 1},
        {{"--ads=consent before yes", "--ads", "auto off"}, "", 2},
        {{"--ads", "secondary \"Rewarded_Android\" nofill"}, "", 1},
        {{"--ads", "primary popup fill"}, "--ads: primary: \"popup\" is not init", 0},
        {{"--ads", "primary banner nofill \"open"}, "--ads: the quoted text is not closed", 0},
        // the player's hands are no setting
        {{"--ads", "close"}, "close and reward are the player's hands", 0},
        {{"--ads"}, "--ads needs a value", 0},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<app::Options> options = app::ParseCommandLine(c.args, error);
        const std::string row = c.args.back();
        if (std::string(c.error).empty()) {
            // An assertion rather than an expectation, because the next line dereferences the
            // options.
            ASSERT_TRUE(options) << row << ": " << error;
            EXPECT_EQ(options->ads.size(), c.settings) << row;
        } else {
            EXPECT_FALSE(options) << row;
            // A part of the message is enough, so the wording around it may change.
            EXPECT_NE(error.find(c.error), std::string::npos) << row << ": " << error;
        }
    }
    std::string error;
    auto options =
        app::ParseCommandLine({"--ads", "primary rewarded nofill \"Empty\" after 1.5"}, error);
    ASSERT_TRUE(options);
    sdk::AdsConfig config;
    sdk::ApplyAdsCommand(options->ads[0], config);
    // The loads are indexed by the ad kind's numeric value, hence the cast.
    const sdk::LoadOutcome& rewarded =
        config.primaryLoads[static_cast<size_t>(sdk::AdKind::Rewarded)];
    EXPECT_FALSE(rewarded.fill);
    EXPECT_EQ(rewarded.error, "Empty");
    // Exact comparison works because 1.5 has an exact binary representation.
    EXPECT_EQ(rewarded.after, 1.5);
}

TEST(SdkCommandLine, TheAnalyticsReportTakesOnlyTheDataFolder) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    // The last row shows that a setting accepted elsewhere is refused next to the analytics
    // command.
    const Case cases[] = {
        {{"analytics"}, true},
        {{"analytics", "--data-dir", "/tmp/v"}, true},
        {{"analytics", "--headless"}, false},
        {{"analytics", "--ads", "auto off"}, false},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<app::Options> options = app::ParseCommandLine(c.args, error);
        EXPECT_EQ(options.has_value(), c.ok) << c.args.back() << ": " << error;
        if (options) {
            EXPECT_TRUE(options->analytics);
        }
    }
}

// Writes a queue in this process, then has the real binary read the same folder.
TEST(SdkCommandLine, VessikAnalyticsPrintsTheReportOfTheDataFolder) {
    const vktest::FreshFolder dir("report");
    sdk::LocalAnalytics analytics(sdk::GetQueuePath(dir.GetString()));
    analytics.Initialize();
    // One event is sent here but the report below counts 2, so the other comes from the analytics
    // object itself.
    analytics.DesignEvent("MainMenu:UserInMainMenu:0");
    // The command is a separate process and can only see what has been written out, so a failed
    // flush ends the test here.
    ASSERT_TRUE(analytics.Flush());
    // Bounded: a report that does not end is a failure, not a stuck test run.
    const testutil::CommandResult r =
        testutil::RunCommand("timeout 60 " + std::string(VESSIK_BINARY) +
                             " analytics --data-dir '" + dir.GetString() + "'");
    // A run cut off by the timeout also ends with a non-zero status and fails here.
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("2 events in 1 sessions"), std::string::npos) << r.output;
    // The column padding is part of the match, so a change to the report's layout breaks this line
    // too.
    EXPECT_NE(r.output.find("main menu             1 / 1  100.0%"), std::string::npos) << r.output;
}

}  // namespace
