#include "game/screens/level_selection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "game/analytics/g_analytics.h"
#include "game/screens/bgm_loop.h"
#include "tests/game/game_app.h"
#include "tests/game/screens/menu_app.h"

namespace {

// The shipped level selection opened first, with the scenes it leads to.
void UseLevelSelection(gametest::GameApp& game) {
    game.UseScenes({menutest::ReadScene("3-level-selection.json"), R"({"objects": []})",
                    R"({"objects": [{"name": "Modes"}]})", R"({"objects": []})",
                    R"({"objects": [{"name": "Gameplay"}]})"});
}

game::LevelSelection& Screen(gametest::GameApp& game) {
    return *game.World().FindObjectOfType<game::LevelSelection>();
}

// Only a stored 1 unlocks a level; level 0 is unlocked by the screen itself.
TEST(LevelSelection, LocksFollowTheStoredTable) {
    struct Case {
        int stored;  // -9: absent
        bool unlocked;
    };
    const Case cases[10] = {
        {-9, true},  // level 0: unlocked on the first visit
        {1, true},   // won level 0
        {1, true},   // won level 1
        {0, false},  // not yet
        {2, false},  // a damaged entry
        {-1, false}, {-9, false}, {-9, false},
        {-9, false}, {1, true},  // a gap before it changes nothing
    };
    gametest::GameApp game;
    UseLevelSelection(game);
    game.Launch();
    for (int level = 0; level < 10; ++level)
        if (cases[level].stored != -9)
            game.Prefs().SetInt("unlockLevel_" + std::to_string(level), cases[level].stored);
    game.app->Quit();
    game.Launch();
    game::LevelSelection& screen = Screen(game);
    for (size_t level = 0; level < 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(screen.myAllLevels[level]->IsInteractable(), cases[level].unlocked);
        EXPECT_EQ(screen.lockedLevel[level]->IsActiveInHierarchy(), !cases[level].unlocked);
    }
    EXPECT_EQ(game.Prefs().GetInt("unlockLevel_0", -1), 1);
    EXPECT_EQ(game.Prefs().GetInt("unlockLevel_4", -1), 2) << "saved back as loaded";
    EXPECT_EQ(game.Prefs().GetInt("unlockLevel_6", -1), 0);
}

// A scene with fewer buttons and locks than levels sets those it has.
TEST(LevelSelection, AShortListSetsTheButtonsItHas) {
    gametest::GameApp game;
    game.UseScenes({R"({"objects": [
      {"name": "L0", "components": [{"type": "Button", "fields": {"interactable": false}}]},
      {"name": "L1", "components": [{"type": "Button"}]},
      {"name": "Lock1"},
      {"name": "Levels", "components": [{"type": "LevelSelection", "fields": {
        "myAllLevels": ["/L0", "/L1"], "lockedLevel": [null, "/Lock1"]}}]}]})"});
    game.Launch();
    game::LevelSelection& screen = Screen(game);
    EXPECT_TRUE(screen.myAllLevels[0]->IsInteractable());
    EXPECT_FALSE(screen.myAllLevels[1]->IsInteractable());
    EXPECT_TRUE(menutest::IsActive(game.World(), "/Lock1"));
    screen.LevelNumber(1);
    game.Run(3.1);
    EXPECT_EQ(game.World().GetActiveSceneIndex(), 0)
        << "no gameplay scene in this list: the scene stays";
}

// The choice ends the menu music at once, 3 s before gameplay; the level
// travels in the store. Online the ad text shows, offline the plain one.
TEST(LevelSelection, AChoiceEndsTheMusicAndLoadsGameplay) {
    const std::pair<vk::NetworkReachability, bool> cases[] = {
        {vk::NetworkReachability::ReachableViaCarrierDataNetwork, true},
        {vk::NetworkReachability::NotReachable, false},
    };
    for (auto [reachability, online] : cases) {
        SCOPED_TRACE(online ? "online" : "offline");
        gametest::GameApp game;
        UseLevelSelection(game);
        game.Launch();
        game::G_Analytics::initialize();
        game.app->GetPlatform().SetReachability(reachability);
        ASSERT_TRUE(game::BGMLoop::BGM);
        game::BGMLoop::BGM->Play();
        Screen(game).LevelNumber(9);
        EXPECT_FALSE(game::BGMLoop::BGM);
        game.Frames(1);
        EXPECT_TRUE(game.World().FindObjectsWithTag("BGMLoop").empty());
        EXPECT_EQ(game.Prefs().GetInt("CurrentLevel", -1), 9);
        EXPECT_NE(std::find(game.events.begin(), game.events.end(),
                            "design LevelSelection:SelectedLevel:9"),
                  game.events.end());
        EXPECT_EQ(menutest::IsActive(game.World(), "/Canvas/LoadingPanel/LoadingAdText"), online);
        EXPECT_EQ(menutest::IsActive(game.World(), "/Canvas/LoadingPanel/LoadingText"), !online);
        game.Run(2.9);
        EXPECT_EQ(game.World().GetActiveSceneIndex(), 0);
        game.Run(0.1);
        EXPECT_EQ(game.World().GetActiveSceneIndex(), 4);
    }
}

// The list rises into place and rests there; its animator is switched off
// 2 s in. Back leads to mode selection after 3 s.
TEST(LevelSelection, TheListSettlesAndBackLeadsToModeSelection) {
    gametest::GameApp game;
    UseLevelSelection(game);
    game.Launch();
    game::LevelSelection& screen = Screen(game);
    auto* content = game.World().Find("/Canvas/Content")->GetComponent<vk::RectTransform>();
    EXPECT_NEAR(content->anchoredPosition.y, -45 - 560, 0.01) << "starts below its place";
    game.Run(0.3);
    EXPECT_GT(content->anchoredPosition.y, -45 - 560);
    EXPECT_LT(content->anchoredPosition.y, -45);
    game.Run(0.4);
    EXPECT_NEAR(content->anchoredPosition.y, -45, 0.01);
    game.Run(1.25);
    EXPECT_TRUE(screen.contentAnimator->IsEnabled());
    game.Run(0.1);
    EXPECT_FALSE(screen.contentAnimator->IsEnabled());
    game.Run(1);
    EXPECT_NEAR(content->anchoredPosition.y, -45, 0.01) << "at rest with the animator off";
    EXPECT_EQ(content->anchoredPosition.x, 0);

    screen.OnPressBack();
    game.Run(2.95);
    EXPECT_EQ(game.World().GetActiveSceneIndex(), 0);
    game.Run(0.1);
    EXPECT_EQ(game.World().GetActiveSceneIndex(), 2);
}

}  // namespace
