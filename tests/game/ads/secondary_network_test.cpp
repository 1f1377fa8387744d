// The secondary network: its initialization, its two placements, and the
// manager's answers to its listener calls.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/game/ads/ad_app.h"

namespace {

using adstest::AdApp;
using adstest::AdAppOptions;
using game::MobAdsNetwork;

TEST(SecondaryNetwork, InitializationLoadsBothPlacementsOrIsOnlyLogged) {
    struct Case {
        sdk::SecondaryInitOutcome init;
        int initializeCalls;
        const char* line;
        int lines;
        int placementLoads;  // each placement's
    };
    const Case cases[] = {
        {sdk::SecondaryInitOutcome::Ok, 1, "VantroAds OnInitializationComplete", 1, 1},
        // no retry, and no loads
        {sdk::SecondaryInitOutcome::Fail, 1, "VantroAds OnInitializationFailed", 1, 0},
        // an unsupported device is not asked at all
        {sdk::SecondaryInitOutcome::Unsupported, 0, "VantroAds OnInitialization", 0, 0},
    };
    for (const Case& c : cases) {
        AdAppOptions options;
        options.ads.secondaryInit = c.init;
        AdApp a(options);
        a.Run(2.5);
        EXPECT_EQ(a.CountCalls("secondary", "Initialize"), c.initializeCalls);
        EXPECT_EQ(AdApp::CountInfo(c.line), c.lines);
        EXPECT_EQ(a.Ads().CountPlacementLoads("Interstitial_Android"), c.placementLoads);
        EXPECT_EQ(a.Ads().CountPlacementLoads("Rewarded_Android"), c.placementLoads);
        EXPECT_EQ(AdApp::CountInfo("VantroAds OnVantroAdsAdLoaded"), 2 * c.placementLoads);
        // The primary network goes on regardless.
        EXPECT_TRUE(a.Manager().initialized);
    }
}

TEST(SecondaryNetwork, AShowCompletionReloadsItsPlacementAndSetsTheFlags) {
    struct Case {
        const char* placement;
        sdk::ShowCompletionState state;
        int interstitialLoads, rewardedLoads, success;
    };
    const Case cases[] = {
        {"Interstitial_Android", sdk::ShowCompletionState::Completed, 2, 1, 0},
        // a skipped rewarded show pays all the same
        {"Rewarded_Android", sdk::ShowCompletionState::Skipped, 1, 2, 1},
        // neither placement: no reload, no callback; the flags and the line still come
        {"Banner_Android", sdk::ShowCompletionState::Completed, 1, 1, 0},
        // the comparison is exact
        {"rewarded_android", sdk::ShowCompletionState::Completed, 1, 1, 0},
    };
    for (const Case& c : cases) {
        AdApp a;
        a.Run(2.5);
        MobAdsNetwork& m = a.Manager();
        auto success = std::make_shared<int>(0);
        m.successAction = [success] { ++*success; };
        m.isAdRunning = true;
        m.OnShowComplete(c.placement, c.state);
        EXPECT_EQ(a.Ads().CountPlacementLoads("Interstitial_Android"), c.interstitialLoads)
            << c.placement;
        EXPECT_EQ(a.Ads().CountPlacementLoads("Rewarded_Android"), c.rewardedLoads) << c.placement;
        EXPECT_EQ(*success, c.success) << c.placement;
        EXPECT_FALSE(m.isAdRunning) << c.placement;
        EXPECT_TRUE(m.isAdClosed) << c.placement;
        EXPECT_EQ(AdApp::CountInfo("VantroAds OnVantroAdsShowComplete"), 1) << c.placement;
    }
}

TEST(SecondaryNetwork, TheInterstitialPlacementShowsOnlyOnceTheNetworkIsUp) {
    {
        // Still initializing: nothing shown, nothing loaded, the flag untouched.
        AdAppOptions options;
        options.ads.secondaryInitAfter = 5;
        AdApp a(options);
        a.Run(2.5);
        a.Manager().ShowVantroInterstitial();
        a.Run(0.5);
        EXPECT_EQ(a.CountCalls("secondary", "Show"), 0);
        EXPECT_EQ(a.Ads().CountPlacementLoads("Interstitial_Android"), 0);
        EXPECT_FALSE(a.Manager().isAdClosed);
    }
    {
        // Up, but the placement never loaded: the show fails at once and is not reloaded.
        AdAppOptions options;
        options.ads.placements["Interstitial_Android"].fill = false;
        AdApp a(options);
        a.Run(2.5);
        EXPECT_EQ(AdApp::CountInfo("VantroAds OnVantroAdsFailedToLoad"), 1);
        a.Manager().ShowVantroInterstitial();
        a.Run(0.5);
        EXPECT_EQ(AdApp::CountInfo("VantroAds OnVantroAdsShowFailure"), 1);
        EXPECT_FALSE(a.Manager().isAdRunning);
        EXPECT_TRUE(a.Manager().isAdClosed);
        EXPECT_EQ(a.Ads().CountPlacementLoads("Interstitial_Android"), 1);
    }
    {
        // Up and loaded: it shows, answers a touch, completes and reloads.
        AdAppOptions options;
        options.ads.autoClose = false;
        AdApp a(options);
        a.Run(2.5);
        a.Manager().ShowVantroInterstitial();
        a.Run(0.1);
        EXPECT_EQ(a.FullScreen(), "secondary Interstitial_Android");
        EXPECT_TRUE(a.Manager().isAdRunning);
        EXPECT_EQ(AdApp::CountInfo("VantroAds OnVantroAdsShowStart"), 1);
        std::string error;
        ASSERT_TRUE(a.Ads().Click(error)) << error;
        ASSERT_TRUE(a.Ads().Close(error)) << error;
        a.Run(0.1);
        EXPECT_EQ(AdApp::CountInfo("VantroAds OnVantroAdsShowClick"), 1);
        EXPECT_EQ(AdApp::CountInfo("VantroAds OnVantroAdsShowComplete"), 1);
        EXPECT_FALSE(a.Manager().isAdRunning);
        EXPECT_EQ(a.Ads().CountPlacementLoads("Interstitial_Android"), 2);
    }
}

}  // namespace
