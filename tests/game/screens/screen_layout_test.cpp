// Every screen and dialog of the menus, walked as a new player meets them,
// on every shape of screen: no banner the ad manager shows covers a title, a
// text or a button, and none is cut by the screen's edge or flush with it.

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/platform.h"
#include "game/progress/data.h"
#include "tests/game/game_app.h"
#include "tests/game/screens/screen_view.h"

namespace {

class ScreenLayout : public ::testing::Test {
protected:
    // What the player sees now, on every shape of screen.
    void Check(const std::string& state) {
        for (const menutest::ScreenShape& shape : menutest::kShapes)
            for (const std::string& fault : menutest::FindFaults(*game.app, shape))
                ADD_FAILURE() << state << " at " << shape.name << ": " << fault;
    }

    // A finger on the button at `path`, where it shows on a 1280 x 720 screen.
    void Tap(const std::string& path) {
        vk::UiSystem& ui = game.app->GetUi();
        ui.SetScreenSize({1280, 720});
        vk::GameObject* object = game.World().Find(path);
        ASSERT_NE(object, nullptr) << path;
        const std::optional<vk::Rect> rect = ui.GetScreenRect(*object);
        ASSERT_TRUE(rect) << path << " is not shown";
        ASSERT_EQ(ui.HitTest(rect->GetCenter()).button, object->GetComponent<vk::Button>())
            << path << " does not take the touch";
        ui.PointerDown(0, rect->GetCenter());
        ui.PointerUp(0, rect->GetCenter());
        game.Run(0.3);
    }

    bool IsActive(const std::string& path) {
        vk::GameObject* object = game.World().Find(path);
        return object && object->IsActiveInHierarchy();
    }

    void SetOnline(bool online) {
        game.app->GetPlatform().SetReachability(
            online ? vk::NetworkReachability::ReachableViaLocalAreaNetwork
                   : vk::NetworkReachability::NotReachable);
    }

    std::string Scene() { return game.World().GetActiveSceneName(); }

    gametest::GameApp game;
};

TEST_F(ScreenLayout, NoBannerCoversTheMenusOnAnyScreen) {
    // A first run: consent comes a little late, so both banners are up over the splash.
    game.ads.consentAfter = 0.8;
    game.Launch();
    Check("the splash as it opens");
    game.Run(1.6);
    ASSERT_EQ(Scene(), "Splash");
    Check("the splash with the preloaded banners");
    Tap("/Canvas/LoadingPanel/PrivacyLink");
    ASSERT_TRUE(IsActive("/Canvas/PrivacyPolicyPanel"));
    Check("the splash's privacy notice");

    game.Run(1.5);
    ASSERT_EQ(Scene(), "MainMenu");
    ASSERT_TRUE(IsActive("/Canvas/PrivacyPolicyPanel"));
    Check("the main menu's privacy notice on a first run");
    Tap("/Canvas/PrivacyPolicyPanel/Box/Accept");
    ASSERT_TRUE(IsActive("/Canvas/MainMenuPanel"));
    Check("the main menu");

    struct Dialog {
        const char* open;   // the menu's button
        const char* panel;  // the dialog it brings up
        const char* close;  // its button that puts it away
        const char* after;  // what is left: the menu with the banner the close leaves
    };
    const Dialog dialogs[] = {
        // Settings, and the top banner back after Close.
        {"Settings", "SettingPanel", "Box/Close", "the menu after the settings"},
        // The privacy notice from the menu, and the top banner back after Close.
        {"Privacy", "PrivacyPolicyPanel", "Box/Close", "the menu after the privacy notice"},
        // Rate us: "Rate now" leaves the custom banner up over the menu.
        {"RateUs", "RateUSPanel", "Box/Yes", "the menu after rating"},
        // The reward-coins question over the menu that still has the custom banner.
        {"RewardCoins", "RewardCoinsPanel", "Box/No", "the menu after the coins"},
        // Reading the policy also leaves the custom banner up.
        {"Privacy", "PrivacyPolicyPanel", "Box/VisitSite", "the menu after the policy page"},
    };
    for (const Dialog& d : dialogs) {
        Tap(std::string("/Canvas/MainMenuPanel/Column/") + d.open);
        ASSERT_TRUE(IsActive(std::string("/Canvas/") + d.panel)) << d.panel;
        Check(d.panel);
        Tap(std::string("/Canvas/") + d.panel + "/" + d.close);
        ASSERT_FALSE(IsActive(std::string("/Canvas/") + d.panel)) << d.panel;
        Check(d.after);
    }
    // Offline, the coins' yes brings up the no-internet message.
    SetOnline(false);
    Tap("/Canvas/MainMenuPanel/Column/RewardCoins");
    Tap("/Canvas/RewardCoinsPanel/Box/Yes");
    ASSERT_TRUE(IsActive("/Canvas/NoInternetPanel"));
    Check("the no-internet message");
    Tap("/Canvas/NoInternetPanel/Box/Cross");
    SetOnline(true);

    Tap("/Canvas/MainMenuPanel/Column/Play");
    ASSERT_TRUE(IsActive("/Canvas/LoadingPanel"));
    Check("the main menu's loading panel");
    game.Run(3);
    ASSERT_EQ(Scene(), "ModeSelection");
    Check("mode selection's first visit, the lock on");
    game.Run(1);
    Check("mode selection");
    Tap("/Canvas/ModeSelectionPanel/Mode0/Button");
    Check("mode selection's loading panel");
    // The interstitial on the way closes by itself 2 s after it opens.
    game.Run(4.5);
    ASSERT_EQ(Scene(), "LevelSelection");
    // The list has risen into place.
    game.Run(1);
    Check("level selection");
    Tap("/Canvas/Back");
    Check("level selection's loading panel");
    game.Run(3);
    ASSERT_EQ(Scene(), "ModeSelection");
    Check("mode selection again");
    Tap("/Canvas/ModeSelectionPanel/Back");
    game.Run(2);
    ASSERT_EQ(Scene(), "MainMenu");
    Check("the main menu again");

    // Back from gameplay with an ad asked for: the ad's loading panel first.
    game::Data::showAd = true;
    Tap("/Canvas/MainMenuPanel/Column/Play");
    game.Run(3);
    Tap("/Canvas/ModeSelectionPanel/Back");
    while (Scene() != "MainMenu" && game.Now() < 60) game.Frames(1);
    ASSERT_TRUE(IsActive("/Canvas/AdLoadingPanel"));
    Check("the main menu's ad loading panel");
    game::Data::showAd = false;
}

}  // namespace
