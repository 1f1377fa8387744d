/*
 * Runs the splash scene inside a whole simulated game and checks the scene list, the timed move to
 * the menu, a splash with its references left out, and the layout with the privacy notice up. The
 * timing tests set up scenes or consent before Launch, then step time with Run and read the active
 * scene index. The delay is pinned from both sides, with one check just before 3 seconds of game
 * time and one just after.
 */
#include "game/screens/splash.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "game/game.h"
#include "tests/game/game_app.h"

namespace {

TEST(Splash, TheShippedBuildListIsTheGamesSceneTable) {
    gametest::GameApp game;
    std::vector<vk::SceneError> errors;
    const std::string path = VESSIK_SOURCE_DIR "/assets/scenes/build-list.json";
    auto list = vk::ReadBuildList(path, errors);
    ASSERT_TRUE(list);
    std::vector<std::string> names;
    for (const vk::BuildListEntry& e : list->scenes) names.push_back(e.name);
    // Order counts as well as names, because scenes are reached by index: the next test expects 0
    // before the switch and 1 after it.
    EXPECT_EQ(names, (std::vector<std::string>{"Splash", "MainMenu", "ModeSelection",
                                               "LevelSelection", "Gameplay"}));
    EXPECT_TRUE(game::CheckBuildList(*list, path).empty());
    // Each asset error becomes its own failure, so one run lists them all.
    for (const vk::SceneError& e : vk::CheckAssets(*list)) ADD_FAILURE() << e.ToString();
}

TEST(Splash, StartsTheAnalyticsServiceAndItsSwitchWaitsForGameTime) {
    gametest::GameApp game;
    // The ad manager moves on once consent is in; a slow consent form keeps it out of the way.
    game.ads.consentAfter = 60;
    game.Launch();
    EXPECT_TRUE(game.Analytics().IsInitialized());
    EXPECT_EQ(game.events, (std::vector<std::string>{"session-start"}))
        << "no screen event of its own";

    // At time scale 0 the delayed switch does not come due.
    game.World().GetClock().SetTimeScale(0);
    game.Run(5);
    EXPECT_EQ(game.World().GetActiveSceneIndex(), 0);
    game.World().GetClock().SetTimeScale(1);
    // The 5 seconds at scale 0 added nothing, so game time is now 2.9 s here and 3.1 s after the
    // next step.
    game.Run(2.9);
    EXPECT_EQ(game.World().GetActiveSceneIndex(), 0);
    game.Run(0.2);
    EXPECT_EQ(game.World().GetActiveSceneIndex(), 1);
    // One load for the splash and one for the menu; a switch that fired twice would raise the
    // count.
    EXPECT_EQ(game.World().GetLoadCount(), 2);
}

TEST(Splash, WorksWithoutItsSceneReferences) {
    gametest::GameApp game;
    game.UseScenes({R"({"objects": [{"name": "Splash", "components": [{"type": "Splash"}]}]})",
                    R"({"objects": [{"name": "Menu"}]})"});
    game.Launch();
    auto* splash = game.World().FindObjectOfType<game::Splash>();
    ASSERT_TRUE(splash);
    splash->OnPressVisitSite();
    EXPECT_TRUE(game.app->GetPlatform().GetOpenedURLs().empty()) << "no address, nothing opened";
    game.Run(1);
    splash->OnPressAccept();
    EXPECT_EQ(game.Prefs().GetInt("IsFirstTimePlaying"), 1);
    // With the second before Accept this makes 2.9 s, then 3.1 s: accepting neither hastens the
    // switch nor starts the delay again.
    game.Run(1.9);
    EXPECT_EQ(game.World().GetActiveSceneIndex(), 0);
    game.Run(0.2);
    EXPECT_EQ(game.World().GetActiveSceneIndex(), 1);
}

// The scene is laid out for a 1280 x 720 landscape screen: everything shows
// on it, and the notice's parts lie on the notice.
TEST(Splash, SceneFitsALandscapeScreen) {
    gametest::GameApp game;
    game.Launch();
    vk::UiSystem& ui = game.app->GetUi();
    ui.SetScreenSize({1280, 720});
    game.World().Find("/Canvas/PrivacyPolicyPanel")->SetActive(true);
    const std::vector<vk::UiDrawItem> items = ui.CollectDrawList();
    // Without a minimum count, an empty draw list would pass the loop below unchecked.
    ASSERT_GE(items.size(), 12u);
    for (const vk::UiDrawItem& item : items) {
        const vk::Rect& r = item.rect;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= 1280 && r.y + r.height <= 720)
            << item.graphic->GetGameObject().GetPath();
    }
    const vk::Rect notice = *ui.GetScreenRect(*game.World().Find("/Canvas/PrivacyPolicyPanel/Box"));
    for (const char* part : {"Title", "Body", "VisitSite", "Accept", "Close"}) {
        const vk::Rect r = *ui.GetScreenRect(
            *game.World().Find(std::string("/Canvas/PrivacyPolicyPanel/Box/") + part));
        EXPECT_TRUE(r.x >= notice.x && r.y >= notice.y &&
                    r.x + r.width <= notice.x + notice.width &&
                    r.y + r.height <= notice.y + notice.height)
            << part;
    }
    // While the notice is up, the loading panel's buttons lie under it and take no touch.
    for (const char* button : {"Column/Play", "PrivacyLink"}) {
        const auto* object = game.World().Find(std::string("/Canvas/LoadingPanel/") + button);
        const vk::UiSystem::Hit hit = ui.HitTest(ui.GetScreenRect(*object)->GetCenter());
        // Both halves matter: a touch that hit nothing would also report no button, so a graphic
        // must be there to take it.
        EXPECT_TRUE(hit.graphic && !hit.button) << button;
    }
}

}  // namespace
