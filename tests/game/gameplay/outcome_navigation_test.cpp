// The fail of a level, and the ways out of the win, fail and pause panels:
// the next level, the same level again, the main menu.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/canvas.h"
#include "game/progress/data.h"
#include "kits/fps/hud.h"
#include "kits/fps/player_controller.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace {

using gameplaytest::Hud;
using gameplaytest::LaunchAtLevel;
using Reach = vk::NetworkReachability;

// A fail reported again (the catch holds while the player stands) repeats
// every step, banners included; nothing is stored or reported.
TEST(OutcomeFail, AFailReportedAgainRepeatsEveryStep) {
    gameplaytest::AdWatch watch;
    gametest::GameApp game;
    LaunchAtLevel(game, 6, {.before = watch.Install()});
    const size_t events = game.events.size();
    watch.calls.clear();
    Hud().LevelFail();
    Hud().LevelFail();
    game::GameManager& manager = *game::GameManager::instance;
    EXPECT_TRUE(Hud().failPanel->IsActiveSelf());
    EXPECT_TRUE(manager.myPlayer->frozen);
    EXPECT_FALSE(Hud().cf2_Canvas->GetComponent<vk::Canvas>()->IsEnabled());
    EXPECT_FALSE(manager.defaultHudScript->interactionText->GetGameObject().IsActiveSelf());
    EXPECT_EQ(watch.Calls(),
              "Destroy top, Create top, Show custom, Hide top, "
              "Destroy top, Create top, Show custom, Hide top");
    EXPECT_FALSE(game.Prefs().HasKey("unlockLevel_7"));
    EXPECT_EQ(game.events.size(), events);
    game.Run(3);
    EXPECT_TRUE(Hud().failPanel->IsActiveSelf()) << "the panel stays";
}

// Each way out: the loading panel with the label the network picks, the
// banners, and the scene that follows 3 s of game time later.
TEST(OutcomeNavigation, EachButtonLeavesItsWay) {
    struct Case {
        const char* name;
        std::function<void(game::UIManager&)> press;
        int level;
        Reach network;
        float timeScale;  // when the button is pressed (0: paused)
        int scene;        // loaded 3 s after the press; -1: none yet after 5 s
        int currentLevel;
        bool showAd;
        const char* banners;
    };
    const auto next = [](game::UIManager& ui) { ui.OnPressNext(); };
    const auto restart = [](game::UIManager& ui) { ui.OnPressRestart(); };
    const auto home = [](game::UIManager& ui) { ui.OnPressHome(); };
    const Case cases[] = {
        // after level 8 the next one is 9, set up by the reloaded scene
        {"next", next, 8, Reach::ReachableViaLocalAreaNetwork, 1, 4, 9, false,
         "Hide top, Show custom"},
        {"next offline", next, 3, Reach::NotReachable, 1, 4, 4, false, "Hide top, Show custom"},
        // Next keeps the time scale: pressed while it is 0, the load waits
        {"next paused", next, 3, Reach::NotReachable, 0, -1, 4, false, "Hide top, Show custom"},
        // Restart and Home set the time scale back to 1 first
        {"restart paused", restart, 5, Reach::ReachableViaCarrierDataNetwork, 0, 4, 5, true, ""},
        {"restart offline", restart, 5, Reach::NotReachable, 1, 4, 5, false, ""},
        {"home", home, 2, Reach::ReachableViaLocalAreaNetwork, 0, 1, 2, true,
         "Hide top, Show custom"},
        {"home offline", home, 2, Reach::NotReachable, 1, 1, 2, false, "Hide top, Show custom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameplaytest::AdWatch watch;
        gametest::GameApp game;
        LaunchAtLevel(game, c.level, {.network = c.network, .before = watch.Install()});
        game::UIManager* ui = &Hud();
        ui->WinParticleCanvas->SetActive(true);
        // Marks this scene's HUD: a reloaded scene's starts false.
        ui->isLevelWin = true;
        game.World().GetClock().SetTimeScale(c.timeScale);
        watch.calls.clear();
        c.press(*ui);
        const bool online = c.network != Reach::NotReachable;
        EXPECT_EQ(game::Data::GetCurrentLevel(), c.currentLevel);
        EXPECT_FALSE(ui->WinParticleCanvas->IsActiveSelf());
        EXPECT_TRUE(ui->loadingPanel->IsActiveSelf());
        EXPECT_EQ(ui->loadingADText->IsActiveSelf(), online);
        EXPECT_EQ(ui->loadingText->IsActiveSelf(), !online);
        EXPECT_EQ(watch.Calls(), c.banners);
        game.Run(2.95);
        EXPECT_EQ(game.World().GetActiveSceneIndex(), 0) << "not before 3 s";
        EXPECT_FALSE(game::Data::showAd);
        game.Run(c.scene < 0 ? 2.0 : 0.1);
        EXPECT_EQ(game.World().GetActiveSceneIndex(), c.scene < 0 ? 0 : c.scene);
        EXPECT_EQ(game::Data::showAd, c.showAd);
        if (c.scene == 4) {
            ASSERT_TRUE(game::UIManager::instance);
            EXPECT_FALSE(Hud().isLevelWin) << "a new gameplay scene";
            EXPECT_TRUE(
                game.World().Find("/Level" + std::to_string(c.currentLevel))->IsActiveSelf());
        }
    }
}

}  // namespace
