// The shipped gameplay HUD in every state a player meets it, with the ad
// manager's real banners (the top one in the top-right corner while playing,
// the custom one in the bottom-right over a panel), on every shape of screen
// the menus are checked on: no banner covers a text or a button in sight,
// none is cut by the screen's edge, every button in sight takes a finger at
// its centre, the HUD's own are large enough for a thumb on a phone, and
// their texts stand out from what lies under them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/gameplay/level_won.h"
#include "game/gameplay/ui_manager.h"
#include "game/progress/data.h"
#include "tests/game/game_app.h"
#include "tests/game/screens/screen_view.h"

namespace {

// A thumb's least target: 48 dp on each side.
constexpr float kThumbDp = 48;

class HudLayout : public ::testing::Test {
protected:
    void SetUp() override {
        game.Launch();
        // The splash, consent, the ad manager's preload, then the main menu.
        game.Run(4.5);
        ASSERT_EQ(game.World().GetActiveSceneName(), "MainMenu");
        // No opening interstitial over the HUD: that ad covers the game whole.
        game.app->GetPlatform().SetReachability(vk::NetworkReachability::NotReachable);
    }

    void Play(int level) {
        game::Data::SetCurrentLevel(level);
        ASSERT_TRUE(game.World().LoadScene(4));
        game.Run(1);
        ASSERT_EQ(game.World().GetActiveSceneName(), "Gameplay");
    }

    game::UIManager& Hud() { return *game::UIManager::instance; }

    // What the player sees now, on every shape of screen.
    void Check(const std::string& state) {
        vk::UiSystem& ui = game.app->GetUi();
        for (const menutest::ScreenShape& shape : menutest::kShapes) {
            const std::string where = state + " at " + shape.name;
            // The minimap lays itself out for the screen in its frame step.
            ui.SetScreenSize(shape.pixels);
            game.Frames(1);
            for (const std::string& fault : menutest::FindFaults(*game.app, shape))
                ADD_FAILURE() << where << ": " << fault;
            for (const menutest::Seen& seen : menutest::VisibleContent(ui, shape.pixels)) {
                vk::GameObject* object = game.World().Find(seen.path);
                const vk::Button* button = object ? object->GetComponent<vk::Button>() : nullptr;
                if (!button) continue;
                EXPECT_EQ(ui.HitTest(seen.rect.GetCenter()).button, button)
                    << where << ": " << seen.path << " lies under something";
                // The HUD's own buttons; the bag and the game menu are the player's.
                if (seen.path.rfind("/GameplayHud/", 0) != 0) continue;
                const float least = kThumbDp * shape.pixelsPerDp;
                EXPECT_TRUE(seen.rect.width >= least && seen.rect.height >= least)
                    << where << ": " << seen.path << " is " << seen.rect.width << " x "
                    << seen.rect.height << " pixels, under a thumb's " << least;
            }
        }
        for (const std::string& faint : menutest::FindFaintTexts(ui, {1280, 720}))
            ADD_FAILURE() << state << ": " << faint;
    }

    // A finger on the button, where it shows on a 1280 x 720 screen.
    void Tap(const vk::ObjectRef& button, double seconds = 0.5) {
        vk::UiSystem& ui = game.app->GetUi();
        ui.SetScreenSize({1280, 720});
        ASSERT_TRUE(button);
        const std::optional<vk::Rect> rect = ui.GetScreenRect(*button);
        ASSERT_TRUE(rect) << button->GetPath() << " is not shown";
        ui.PointerDown(0, rect->GetCenter());
        ui.PointerUp(0, rect->GetCenter());
        game.Run(seconds);
    }
    void Tap(const std::string& path, double seconds = 0.5) {
        vk::GameObject* object = game.World().Find(path);
        ASSERT_NE(object, nullptr) << path;
        Tap(vk::ObjectRef(object), seconds);
    }

    gametest::GameApp game;
};

TEST_F(HudLayout, NoBannerCoversTheHudInAnyState) {
    struct Case {
        int level;
        const char* shown;  // the action button the level shows beside interact and use
    };
    const Case cases[] = {
        // The kidnapping over the start, the map to find; no action button.
        {0, nullptr},
        // The axe to throw.
        {6, "ThrowButton"},
        // The gun to shoot.
        {8, "ShotButton"},
    };
    for (const Case& c : cases) {
        const std::string level = "level " + std::to_string(c.level) + ", ";
        Play(c.level);
        game::UIManager& hud = Hud();
        // Every play button this level may show, as the rules show each.
        hud.interactButton->SetActive(true);
        hud.useButton->SetActive(true);
        if (c.shown) {
            ASSERT_TRUE(game.World()
                            .Find(std::string("/GameplayHud/GameplayPanel/") + c.shown)
                            ->IsActiveInHierarchy());
        }
        Check(level + "playing as the scene starts");

        Tap("/GameplayHud/GameplayPanel/TaskButton");
        ASSERT_TRUE(hud.taskPanel->IsActiveInHierarchy());
        Check(level + "the task panel");
        Tap("/GameplayHud/TaskPanel/Card/OkButton");
        // The top banner is reloaded and shown again.
        Check(level + "playing after the task");

        Tap("/GameplayHud/GameplayPanel/PauseButton");
        ASSERT_TRUE(hud.pausePanel->IsActiveInHierarchy());
        Check(level + "paused");
        Tap("/GameplayHud/PausePanel/Card/ResumeButton");

        if (hud.mapButton->IsActiveInHierarchy()) {
            Tap(hud.mapButton);
            Check(level + "the map full screen");
            Tap(hud.mapButton);
            Check(level + "the map back in its corner");
        }

        hud.LevelFail();
        game.Run(0.5);
        Check(level + "caught");
        Tap("/GameplayHud/FailPanel/Card/RestartButton");
        ASSERT_TRUE(hud.loadingPanel->IsActiveInHierarchy());
        Check(level + "loading the level again");
        game.Run(3.5);

        game::UIManager& again = Hud();
        game::ReportLevelWon();
        game.Run(0.5);
        Check(level + "won, the panel on its way");
        game.Run(2);
        ASSERT_TRUE(again.winPanel->IsActiveInHierarchy());
        ASSERT_TRUE(again.WinParticleCanvas->IsActiveInHierarchy());
        Check(level + "won");
        Tap(again.NextButton);
        Check(level + "loading the next level");
        game.Run(3.5);
    }
}

}  // namespace
