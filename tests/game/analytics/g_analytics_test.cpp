/*
 * Checks the exact text that each analytics call hands to the service, recorded as strings in the
 * game's event list. Every test first launches the game and empties that list, then makes static
 * G_Analytics calls and compares the whole list at the end. The comparison therefore also fixes
 * the order of the events and fails on an extra one.
 */
#include "game/analytics/g_analytics.h"

#include <gtest/gtest.h>

#include "tests/game/game_app.h"

namespace {

using game::G_Analytics;
using Events = std::vector<std::string>;

class Analytics : public ::testing::Test {
protected:
    // The splash screen has started the service; what came before is not the test's.
    void Start() {
        game.Launch();
        ASSERT_TRUE(game.Analytics().IsInitialized());
        game.events.clear();
    }

    gametest::GameApp game;
};

TEST_F(Analytics, DesignEventIdentifiers) {
    Start();
    G_Analytics::LogEvent("MainMenu", "UserInMainMenu", 0);
    G_Analytics::LogEvent("ModeSelection", "SelectedMode", 2);
    // fractions are kept, not rounded to whole numbers
    G_Analytics::LogEvent("Shop", "Price", 2.5f);
    // Seven significant digits are kept, two before the point and five after, so 61.2345678 is
    // sent as 61.23457.
    G_Analytics::LogEvent("Level", "Time", 61.2345678f);
    // empty texts are joined as they are
    G_Analytics::LogEvent("", "NoCategory", 1);
    G_Analytics::LogScreen("Settings");
    G_Analytics::LogScreen("");
    EXPECT_EQ(game.events,
              (Events{"design MainMenu:UserInMainMenu:0", "design ModeSelection:SelectedMode:2",
                      "design Shop:Price:2.5", "design Level:Time:61.23457", "design :NoCategory:1",
                      "design screenName:Settings", "design screenName:"}));
}

TEST_F(Analytics, TheValueFollowsThePlatformsDecimalSeparator) {
    // Set before the launch, so the game runs with the comma from its start. The whole number 4
    // below has no fraction and so shows no separator.
    game.decimalSeparator = std::string(",");
    Start();
    G_Analytics::LogEvent("Shop", "Price", 2.5f);
    G_Analytics::LogEvent("Shop", "Price", 4);
    EXPECT_EQ(game.events, (Events{"design Shop:Price:2,5", "design Shop:Price:4"}));
}

// Each level call produces two events, and the expected list fixes their order. Level 0 is passed
// on like any other number.
TEST_F(Analytics, LevelProgressionComesBeforeItsDesignEvent) {
    Start();
    G_Analytics::LogLevelStart(4);
    G_Analytics::LogLevelComplete(0);
    G_Analytics::LogLevelFail(7);
    EXPECT_EQ(game.events, (Events{
                               "progression start GamePlay Level 4",
                               "design GamePlay:LevelMode:4",
                               "progression complete GamePlay Level 0",
                               "design LevelComplete:levelNumber:0",
                               "progression fail GamePlay Level 7",
                               "design LevelFail:levelNumber:7",
                           }));
}

TEST_F(Analytics, RewardedVideoAdEventsAndTheEndOfTheSession) {
    Start();
    G_Analytics::rewardGivenToUser("MainMenu", 50);
    // A negative amount reaches the event unchanged: it is neither clamped to zero nor dropped.
    G_Analytics::rewardedVideoFailed("Gameplay", -3);
    G_Analytics::GameOver();
    // Asked again, the service keeps the session that runs.
    G_Analytics::initialize();
    EXPECT_EQ(game.events, (Events{"ad reward-received rewarded-video MainMenu 50",
                                   "ad failed-show rewarded-video Gameplay -3", "session-end",
                                   "session-start"}));
}

}  // namespace
