#include "game/screens/main_menu_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "game/ads/mob_ads_network.h"
#include "game/progress/data.h"
#include "game/screens/bgm_loop.h"
#include "sdk/ad_simulation.h"
#include "tests/game/game_app.h"
#include "tests/game/screens/menu_app.h"

namespace {

using menutest::Call;
using menutest::IsActive;

// The shipped game up to the main menu, which the ad manager brings 2 s in.
game::MainMenuManager& ReachMainMenu(gametest::GameApp& game) {
    game.Run(2.1);
    EXPECT_EQ(game.World().GetActiveSceneName(), "MainMenu");
    return *game::MainMenuManager::instance;
}

bool HasInterstitialOnScreen() {
    auto ad = sdk::Services::Get().adSimulation->GetFullScreen();
    return ad && ad->kind == sdk::FullScreenInfo::Kind::Interstitial;
}

// Which panels the start shows: the privacy notice until it has been
// accepted once, and an interstitial first when gameplay asked for one.
TEST(MainMenu, StartShowsTheNoticeUntilAcceptedAndTheAdWhenAskedFor) {
    struct Case {
        int accepted;  // "IsFirstTimePlaying"
        bool showAd;
        bool notice, menu, adLoading;  // right after the start
        bool interstitial;             // 0.5 s later, when the menu is up too
    };
    const Case cases[] = {
        {0, false, true, false, false, false},  // a first run: the notice and nothing else
        {0, true, true, false, false, false},   // the ad waits for the notice
        {1, false, false, true, false, false},  // a returning player: the menu at once
        {1, true, false, false, true, true},    // the ad loading panel, then the ad and the menu
        {2, false, true, false, false, false},  // a value never stored: as the scene has it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("accepted " + std::to_string(c.accepted) + (c.showAd ? ", showAd" : ""));
        gametest::GameApp game;
        game.Launch();
        game.Prefs().SetInt("IsFirstTimePlaying", c.accepted);
        game::Data::showAd = c.showAd;
        ReachMainMenu(game);
        vk::World& w = game.World();
        EXPECT_EQ(IsActive(w, "/Canvas/PrivacyPolicyPanel"), c.notice);
        EXPECT_EQ(IsActive(w, "/Canvas/MainMenuPanel"), c.menu);
        EXPECT_EQ(IsActive(w, "/Canvas/AdLoadingPanel"), c.adLoading);
        game.Run(0.5);
        EXPECT_EQ(IsActive(w, "/Canvas/MainMenuPanel"), c.menu || c.adLoading);
        EXPECT_FALSE(IsActive(w, "/Canvas/AdLoadingPanel"));
        EXPECT_EQ(HasInterstitialOnScreen(), c.interstitial);
        EXPECT_EQ(game.Prefs().GetInt("IsFirstTimePlaying", -9), c.accepted)
            << "the start stores nothing";
    }
}

// Gameplay's pause may be left behind when the player goes home: the menu
// runs and is heard again.
TEST(MainMenu, StartUndoesAPauseLeftBehind) {
    gametest::GameApp game;
    game.Launch();
    game.World().GetClock().SetTimeScale(0);
    vk::Audio::SetPaused(true);
    // The ad manager counts real time, so the menu still comes.
    ReachMainMenu(game);
    EXPECT_EQ(game.World().GetClock().GetTimeScale(), 1);
    EXPECT_FALSE(vk::Audio::IsPaused());
    ASSERT_TRUE(game::BGMLoop::BGM);
    EXPECT_TRUE(game::BGMLoop::BGM->IsAudible());
    EXPECT_NE(std::find(game.events.begin(), game.events.end(), "design MainMenu:UserInMainMenu:0"),
              game.events.end());
}

// Which banner each handler leaves wanted, from the menu (top banner up) and
// from a panel (custom banner up); "keeps" rows change neither.
TEST(MainMenu, HandlersSwitchBetweenTheBannersAndClick) {
    using game::BannerStatus;
    struct Case {
        const char* handler;
        bool changes;
        BannerStatus top, custom;  // when it changes them
    };
    const Case cases[] = {
        {"OnPressPlay", true, BannerStatus::Hide, BannerStatus::Show},
        {"OnPressSetting", true, BannerStatus::Hide, BannerStatus::Show},
        {"OnPressSettingClose", true, BannerStatus::Show, BannerStatus::Hide},
        {"OnPressPrivacy", true, BannerStatus::Hide, BannerStatus::Show},
        {"OnPressAccept", true, BannerStatus::Show, BannerStatus::Hide},
        {"OnPressVisitSite", false, {}, {}},  // on the way to the browser
        {"OnPressPrivacyPolicyClose", true, BannerStatus::Show, BannerStatus::Hide},
        {"OnPressRateUS", true, BannerStatus::Hide, BannerStatus::Show},
        {"OnPressRateUSYes", false, {}, {}},  // on the way to the store
        {"OnPressRateUSNo", true, BannerStatus::Show, BannerStatus::Hide},
        {"OnPressRateUSClose", true, BannerStatus::Show, BannerStatus::Hide},
        {"OnPressNoInternetCross", false, {}, {}},
        {"OnPressRewardCoins", false, {}, {}},
        {"OnPressConfirmationYes", false, {}, {}},
        {"OnPressConfirmationNO", false, {}, {}},
    };
    gametest::GameApp game;
    game.Launch();
    game::MainMenuManager& menu = ReachMainMenu(game);
    game::MobAdsNetwork& ads = *game::MobAdsNetwork::instance;
    const std::pair<BannerStatus, BannerStatus> starts[] = {
        {BannerStatus::Show, BannerStatus::Hide}, {BannerStatus::Hide, BannerStatus::Show}};
    for (const Case& c : cases) {
        for (auto [top, custom] : starts) {
            SCOPED_TRACE(std::string(c.handler) +
                         (top == BannerStatus::Show ? " from the menu" : " from a panel"));
            ads.statusOfBanner = top;
            ads.statusOfCustomBanner = custom;
            menu.buttonSound->Stop();
            Call(menu, c.handler);
            EXPECT_EQ(ads.statusOfBanner, c.changes ? c.top : top);
            EXPECT_EQ(ads.statusOfCustomBanner, c.changes ? c.custom : custom);
            EXPECT_TRUE(menu.buttonSound->IsPlaying()) << "every handler clicks while sound is on";
        }
    }
}

// A scene that sets none of the menu's references, without an ad manager or
// a music holder: every handler still does the rest of its work.
TEST(MainMenu, WorksWithoutItsSceneReferencesAdsOrMusic) {
    gametest::GameApp game;
    game.UseScenes(
        {R"({"objects": [{"name": "Menu", "components": [{"type": "MainMenuManager"}]}]})",
         R"({"objects": []})", R"({"objects": [{"name": "Modes"}]})"});
    game.Launch();
    auto* menu = game.World().FindObjectOfType<game::MainMenuManager>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(game::MainMenuManager::instance.Get(), menu);
    for (const vk::MethodInfo& method : menu->GetType().methods)
        if (method.name.rfind("OnPress", 0) == 0) Call(*menu, method.name);
    // The switches stored their values: the last music and sound handlers turned both on.
    EXPECT_EQ(game.Prefs().GetInt("SFX", -1), 0);
    EXPECT_EQ(game.Prefs().GetInt("Music", -1), 0);
    EXPECT_EQ(game.Prefs().GetInt("IsFirstTimePlaying", -1), 1) << "accepted";
    EXPECT_TRUE(game.app->GetPlatform().GetOpenedURLs().empty()) << "no address, nothing opened";
    // Play moved on to mode selection 3 s later.
    game.Run(2.9);
    EXPECT_EQ(game.World().GetActiveSceneIndex(), 0);
    game.Run(0.2);
    EXPECT_EQ(game.World().GetActiveSceneIndex(), 2);
}

// Offline, the confirmation's yes says so once; online it is only a click.
TEST(MainMenu, ConfirmationYesTellsAnOfflinePlayer) {
    gametest::GameApp game;
    game.Launch();
    game.Prefs().SetInt("IsFirstTimePlaying", 1);
    game::MainMenuManager& menu = ReachMainMenu(game);
    const std::pair<vk::NetworkReachability, bool> cases[] = {
        {vk::NetworkReachability::ReachableViaLocalAreaNetwork, false},
        {vk::NetworkReachability::ReachableViaCarrierDataNetwork, false},
        {vk::NetworkReachability::NotReachable, true},
    };
    for (auto [reachability, told] : cases) {
        vk::Log::Clear();
        game.app->GetPlatform().SetReachability(reachability);
        menu.OnPressConfirmationYes();
        EXPECT_EQ(IsActive(game.World(), "/Canvas/NoInternetPanel"), told);
        const auto& lines = vk::Log::GetLines();
        EXPECT_EQ(!lines.empty() && lines.back().text == "Error. Check internet connection!", told);
        menu.OnPressNoInternetCross();
    }
}

}  // namespace
