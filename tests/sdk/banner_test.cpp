// Banner views of the simulated primary network: their states, their events
// and where they go on the screen.

#include <gtest/gtest.h>

#include <string>

#include "sdk/primary/primary_ads.h"
#include "tests/sdk/sim_world.h"

namespace {

using sdk::BannerInfo;
using sdktest::SimWorld;

const char* StateName(const std::optional<BannerInfo>& info) {
    if (!info) return "none";
    switch (info->state) {
        case BannerInfo::State::Empty:
            return "empty";
        case BannerInfo::State::Loading:
            return "loading";
        case BannerInfo::State::Loaded:
            return info->visible ? "shown" : "hidden";
        case BannerInfo::State::Failed:
            return "failed";
    }
    return "?";
}

TEST(SdkBanner, AViewLoadsShowsHidesAndGoes) {
    enum class Step { Load, Show, Hide, Destroy, Release, Wait };
    struct Case {
        bool fill;
        std::vector<Step> steps;
        const char* state;    // what the screen has for the view at the end
        const char* journal;  // the view's events
    };
    const Case cases[] = {
        // made and not loaded: nothing to show
        {true, {}, "empty", ""},
        {true, {Step::Load}, "loading", ""},
        // loaded, it shows by itself
        {true, {Step::Load, Step::Wait}, "shown", "loaded"},
        // hidden before its ad arrives, it stays hidden
        {true, {Step::Load, Step::Hide, Step::Wait}, "hidden", "loaded"},
        {true, {Step::Load, Step::Wait, Step::Hide, Step::Show}, "shown", "loaded"},
        // no fill: an empty view, with the error
        {false, {Step::Load, Step::Wait}, "failed", "failed: No fill."},
        // a reload keeps the ad on screen until the next one arrives
        {true, {Step::Load, Step::Wait, Step::Load}, "shown", "loaded"},
        {true, {Step::Load, Step::Wait, Step::Load, Step::Wait}, "shown", "loaded; loaded"},
        // destroyed: off the screen, and a load under way says nothing
        {true, {Step::Load, Step::Destroy, Step::Wait}, "none", ""},
        {true, {Step::Load, Step::Wait, Step::Destroy, Step::Load, Step::Wait}, "none", "loaded"},
        // released by its holder: off the screen too
        {true, {Step::Load, Step::Wait, Step::Release}, "none", "loaded"},
    };
    for (const Case& c : cases) {
        sdk::AdsConfig config;
        config.primaryLoads[0].fill = c.fill;
        SimWorld w(config);
        w.sim.GetPrimary().SetRaiseAdEventsOnMainThread(true);
        std::shared_ptr<sdk::BannerView> view = w.sim.GetPrimary().CreateBannerView(
            "banner-unit", sdk::AdSize::Banner, sdk::AdPosition::Bottom);
        const sdk::BannerView* address = view.get();
        view->OnBannerAdLoaded.Add([&w] { w.Saw("loaded"); });
        view->OnBannerAdLoadFailed.Add(
            [&w](const sdk::LoadAdError& e) { w.Saw("failed: " + e.ToString()); });
        std::string row;
        for (Step step : c.steps) {
            const char* names[] = {"load", "show", "hide", "destroy", "release", "wait"};
            row += std::string(names[static_cast<int>(step)]) + " ";
            switch (step) {
                case Step::Load:
                    view->LoadAd({});
                    break;
                case Step::Show:
                    view->Show();
                    break;
                case Step::Hide:
                    view->Hide();
                    break;
                case Step::Destroy:
                    view->Destroy();
                    break;
                case Step::Release:
                    view.reset();
                    break;
                case Step::Wait:
                    w.Run(0.3);
                    break;
            }
        }
        EXPECT_STREQ(StateName(w.sim.FindBanner(address)), c.state) << row;
        EXPECT_EQ(w.Journal(), c.journal) << row;
    }
}

TEST(SdkBanner, ABannerGoesAtItsAnchorInItsSize) {
    struct Case {
        sdk::AdSize size;
        sdk::AdPosition position;
        vk::Vec2 screen;
        float pixelsPerDp;
        vk::Rect rect;  // x, y from the top-left corner, width, height
    };
    const Case cases[] = {
        {sdk::AdSize::Banner, sdk::AdPosition::Top, {1280, 720}, 1, {480, 0, 320, 50}},
        {sdk::AdSize::Banner, sdk::AdPosition::Bottom, {1280, 720}, 1, {480, 670, 320, 50}},
        {sdk::AdSize::Banner, sdk::AdPosition::TopLeft, {1280, 720}, 1, {0, 0, 320, 50}},
        {sdk::AdSize::Banner, sdk::AdPosition::TopRight, {1280, 720}, 1, {960, 0, 320, 50}},
        {sdk::AdSize::MediumRectangle,
         sdk::AdPosition::BottomLeft,
         {1280, 720},
         1,
         {0, 470, 300, 250}},
        {sdk::AdSize::MediumRectangle,
         sdk::AdPosition::BottomRight,
         {1280, 720},
         1,
         {980, 470, 300, 250}},
        {sdk::AdSize::MediumRectangle,
         sdk::AdPosition::Center,
         {1280, 720},
         1,
         {490, 235, 300, 250}},
        // sizes are dp: a denser screen gives more pixels
        {sdk::AdSize::Banner, sdk::AdPosition::TopLeft, {2560, 1440}, 2, {0, 0, 640, 100}},
        // the smart banner spans the width; its height steps with the screen's height in dp
        {sdk::AdSize::SmartBanner, sdk::AdPosition::Top, {1280, 720}, 1, {0, 0, 1280, 50}},
        {sdk::AdSize::SmartBanner, sdk::AdPosition::Bottom, {800, 360}, 1, {0, 328, 800, 32}},
        {sdk::AdSize::SmartBanner, sdk::AdPosition::Top, {1920, 1080}, 1, {0, 0, 1920, 90}},
    };
    for (const Case& c : cases) {
        vk::Rect r = sdk::GetBannerRect(c.size, c.position, c.screen, c.pixelsPerDp);
        const std::string row =
            std::string(sdk::GetAdPositionName(c.position)) + " on " + std::to_string(c.screen.x);
        EXPECT_FLOAT_EQ(r.x, c.rect.x) << row;
        EXPECT_FLOAT_EQ(r.y, c.rect.y) << row;
        EXPECT_FLOAT_EQ(r.width, c.rect.width) << row;
        EXPECT_FLOAT_EQ(r.height, c.rect.height) << row;
    }
}

}  // namespace
