// The selection screens switch between the ad manager's two banners: the SDK
// sees each show and hide in the order the screen makes them, at its start,
// when a choice brings up the loading panel and on the way back.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "game/ads/mob_ads_network.h"
#include "game/screens/level_selection.h"
#include "game/screens/mode_selection.h"
#include "sdk/ad_simulation.h"
#include "sdk/primary/primary_ads.h"
#include "sdk/services.h"
#include "tests/game/game_app.h"
#include "tests/game/screens/menu_app.h"

namespace {

// The shipped screen as scene 0 with an ad manager that already holds both
// banner views (the top one and the custom one), as after the preload.
class BannerSwitch : public ::testing::Test {
protected:
    BannerSwitch() {
        game.prepare = [this, analytics = game.prepare](vk::App& app) {
            analytics(app);
            auto& ads =
                app.GetWorld().CreateObject("AdManager").AddComponent<game::MobAdsNetwork>();
            sdk::Services::Get().adSimulation->SetObserver([this](const sdk::SdkNote& note) {
                if (note.kind != sdk::SdkNote::Kind::Call) return;
                if (note.name == "BannerView.Create")
                    views[note.args[0].second] = note.args[1].second;
                if (note.name == "BannerView.Show" || note.name == "BannerView.Hide")
                    calls += (calls.empty() ? "" : ", ") + note.name.substr(11) + " " +
                             views[note.args[0].second];
            });
            sdk::PrimaryAds& primary = *sdk::Services::Get().primary;
            ads.bannerView =
                primary.CreateBannerView("top", sdk::AdSize::Banner, sdk::AdPosition::Top);
            ads.customBannerView = primary.CreateBannerView("custom", sdk::AdSize::MediumRectangle,
                                                            sdk::AdPosition::TopLeft);
        };
    }

    void Launch(const char* sceneFile) {
        views.clear();
        calls.clear();
        game.UseScenes({menutest::ReadScene(sceneFile)});
        game.Launch();
    }

    gametest::GameApp game;
    // The banner views by their SDK names, and the shows and hides they were asked for.
    std::map<std::string, std::string> views;
    std::string calls;
};

TEST_F(BannerSwitch, EachStepOfTheSelectionScreensShowsAndHidesInItsOrder) {
    struct Case {
        const char* scene;
        std::function<void(vk::World&)> action;  // empty: the screen's start
        const char* calls;
    };
    const auto mode = [](vk::World& w) { return w.FindObjectOfType<game::ModeSelection>(); };
    const auto level = [](vk::World& w) { return w.FindObjectOfType<game::LevelSelection>(); };
    const Case cases[] = {
        // the screen comes up: the top banner, then the custom one goes
        {"2-mode-selection.json", {}, "Show top, Hide custom"},
        {"3-level-selection.json", {}, "Show top, Hide custom"},
        // a choice or the back button brings up the loading panel
        {"2-mode-selection.json", [&](vk::World& w) { mode(w)->ModeNumber(1); },
         "Hide top, Show custom"},
        {"2-mode-selection.json", [&](vk::World& w) { mode(w)->OnPressBack(); },
         "Hide top, Show custom"},
        {"3-level-selection.json", [&](vk::World& w) { level(w)->LevelNumber(0); },
         "Hide top, Show custom"},
        {"3-level-selection.json", [&](vk::World& w) { level(w)->OnPressBack(); },
         "Hide top, Show custom"},
    };
    for (const Case& c : cases) {
        Launch(c.scene);
        if (c.action) {
            calls.clear();
            c.action(game.World());
        }
        EXPECT_EQ(calls, c.calls) << c.scene;
    }
}

}  // namespace
