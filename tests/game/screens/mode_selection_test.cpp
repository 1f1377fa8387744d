#include "game/screens/mode_selection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/button.h"
#include "game/analytics/g_analytics.h"
#include "tests/game/game_app.h"
#include "tests/game/screens/menu_app.h"

namespace {

// Mode 0's lock and a button that the scene leaves not interactable, so that
// what the code does to it shows.
constexpr const char* kModes = R"({"objects": [
  {"name": "Lock0"},
  {"name": "Mode0", "components": [{"type": "Button", "fields": {"interactable": false}}]},
  {"name": "Modes", "components": [{"type": "ModeSelection", "fields": {
    "lockedMode": ["/Lock0"], "myGameMode": ["/Mode0"]}}]}
]})";

bool IsInteractable(vk::World& world) {
    return world.Find("/Mode0")->GetComponent<vk::Button>()->IsInteractable();
}

TEST(ModeSelection, TheFirstVisitUnlocksModeZeroAndLaterVisitsFindItOpen) {
    gametest::GameApp game;
    game.UseScenes({kModes});
    game.Launch();
    EXPECT_EQ(game.Prefs().GetInt("unlockMode_0", -1), 1);
    EXPECT_EQ(game.Prefs().GetInt("unlockMode_1", -1), 0) << "the whole table is saved";
    EXPECT_EQ(game.Prefs().GetInt("IsModeUnlocked", -1), 1);
    EXPECT_TRUE(IsInteractable(game.World()));
    game.Run(0.95);
    EXPECT_TRUE(menutest::IsActive(game.World(), "/Lock0"));
    game.Run(0.1);
    EXPECT_FALSE(menutest::IsActive(game.World(), "/Lock0"));

    // The next visit: open from the start, the button as the scene has it.
    game.app->Quit();
    game.Launch();
    EXPECT_FALSE(menutest::IsActive(game.World(), "/Lock0"));
    EXPECT_FALSE(IsInteractable(game.World()));
    EXPECT_FALSE(game.World().FindObjectOfType<game::ModeSelection>()->IsInvoking("HideLock"));

    // A value the screen never stores leaves the lock and schedules nothing.
    game.Prefs().SetInt("IsModeUnlocked", 4);
    game.app->Quit();
    game.Launch();
    game.Run(1.5);
    EXPECT_TRUE(menutest::IsActive(game.World(), "/Lock0"));
    EXPECT_EQ(game.Prefs().GetInt("IsModeUnlocked", -1), 4);
}

// A chosen mode is stored only when it is one of the three; the event
// reports what the store holds, and the screen moves on in any case.
TEST(ModeSelection, AChoiceIsStoredReportedAndMovesOnToLevelSelection) {
    struct Case {
        int before;  // "SelectedMode" before, -2: absent
        int chosen;
        int stored;
        const char* event;
    };
    const Case cases[] = {
        {-2, 2, 2, "design ModeSelection:SelectedMode:2"},
        {-2, 0, 0, "design ModeSelection:SelectedMode:0"},
        {-2, 3, -1, "design ModeSelection:SelectedMode:-1"},  // never chosen: the default
        {1, -1, 1, "design ModeSelection:SelectedMode:1"},    // the last one stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.chosen));
        gametest::GameApp game;
        game.UseScenes({menutest::ReadScene("2-mode-selection.json"), R"({"objects": []})",
                        R"({"objects": []})", R"({"objects": [{"name": "Levels"}]})"});
        game.Launch();
        // Without the splash screen, nothing else starts the analytics service.
        game::G_Analytics::initialize();
        if (c.before != -2) game.Prefs().SetInt("SelectedMode", c.before);
        game.World().FindObjectOfType<game::ModeSelection>()->ModeNumber(c.chosen);
        EXPECT_EQ(game.Prefs().GetInt("SelectedMode", -1), c.stored);
        EXPECT_NE(std::find(game.events.begin(), game.events.end(), c.event), game.events.end());
        EXPECT_TRUE(menutest::IsActive(game.World(), "/Canvas/LoadingPanel"));
        game.Run(2.95);
        EXPECT_EQ(game.World().GetActiveSceneIndex(), 0);
        game.Run(0.1);
        EXPECT_EQ(game.World().GetActiveSceneIndex(), 3);
    }
}

// The loading text follows the network: any reachability counts as online.
// Back leaves the texts as they are and goes home after 2 s.
TEST(ModeSelection, TheLoadingTextFollowsTheNetworkAndBackGoesHome) {
    const std::pair<vk::NetworkReachability, bool> cases[] = {
        {vk::NetworkReachability::ReachableViaLocalAreaNetwork, true},
        {vk::NetworkReachability::ReachableViaCarrierDataNetwork, true},
        {vk::NetworkReachability::NotReachable, false},
    };
    gametest::GameApp game;
    game.UseScenes(
        {menutest::ReadScene("2-mode-selection.json"), R"({"objects": [{"name": "Home"}]})"});
    for (auto [reachability, online] : cases) {
        game.Launch();
        game.app->GetPlatform().SetReachability(reachability);
        game.World().FindObjectOfType<game::ModeSelection>()->ModeNumber(0);
        EXPECT_EQ(menutest::IsActive(game.World(), "/Canvas/LoadingPanel/LoadingAdText"), online);
        EXPECT_EQ(menutest::IsActive(game.World(), "/Canvas/LoadingPanel/LoadingText"), !online);
    }
    game.Launch();
    game.app->GetPlatform().SetReachability(vk::NetworkReachability::NotReachable);
    game.World().FindObjectOfType<game::ModeSelection>()->OnPressBack();
    EXPECT_TRUE(menutest::IsActive(game.World(), "/Canvas/LoadingPanel/LoadingText"));
    EXPECT_FALSE(menutest::IsActive(game.World(), "/Canvas/LoadingPanel/LoadingAdText"));
    game.Run(1.95);
    EXPECT_EQ(game.World().GetActiveSceneIndex(), 0);
    game.Run(0.1);
    EXPECT_EQ(game.World().GetActiveSceneIndex(), 1);
}

}  // namespace
