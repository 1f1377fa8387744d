// The three interstitial slots: which one shows, the secondary fallback,
// reloads after a close, and what failures leave behind.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/game/ads/ad_app.h"

namespace {

using adstest::AdApp;
using adstest::AdAppOptions;
using game::MobAdsNetwork;

// Follows the manager's three interstitial slots through show, close, reload and failure. A show
// call takes the first slot that holds an ad; with none, it turns to the secondary placement and
// asks all three slots to load again. Tests run 2.5 s first, so the preload's three requests have
// been answered, and count later requests from that base of 3. Answers arrive with a delay, so a
// check 0.1 s after a call sees a reload still pending, and one 0.3 s later sees its result.
constexpr auto kInterstitial = static_cast<size_t>(sdk::AdKind::Interstitial);

// The placement count is 1 in every row but for different reasons. With the secondary network up,
// its placement was loaded during start-up; when unsupported, nothing was loaded then and the show
// call makes the one request. The 6 interstitial requests are 3 from the preload plus 3 from the
// call.
TEST(InterstitialAds, TheFirstReadySlotShowsElseTheSecondaryPlacement) {
    struct Case {
        const char* what;
        std::function<void(AdAppOptions&)> setup;
        const char* screen;
        int loads;           // interstitial load requests after the call
        int placementLoads;  // of the secondary interstitial placement
        bool isAdClosed;
    };
    const Case cases[] = {
        {"all three ready: slot 1", [](AdAppOptions&) {}, "interstitial unit-1", 3, 1, false},
        {"slot 1 failed to load: slot 2",
         [](AdAppOptions& o) { o.edit = [](MobAdsNetwork& m) { m.Admob_Interstitial1 = ""; }; },
         "interstitial unit-2", 3, 1, false},
        {"none ready, the secondary network up: its placement, and every slot reloads",
         [](AdAppOptions& o) { o.ads.primaryLoads[kInterstitial].fill = false; },
         "secondary Interstitial_Android", 6, 1, true},
        {"none ready, the secondary network unsupported: nothing; its placement and the slots "
         "are asked to load",
         [](AdAppOptions& o) {
             o.ads.primaryLoads[kInterstitial].fill = false;
             o.ads.secondaryInit = sdk::SecondaryInitOutcome::Unsupported;
         },
         "none", 6, 1, false},
    };
    for (const Case& c : cases) {
        AdAppOptions options;
        c.setup(options);
        AdApp a(options);
        a.Run(2.5);
        a.Manager().ShowInterstitial();
        a.Run(0.1);
        EXPECT_EQ(a.FullScreen(), c.screen) << c.what;
        EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::Interstitial), c.loads) << c.what;
        EXPECT_EQ(a.Ads().CountPlacementLoads("Interstitial_Android"), c.placementLoads) << c.what;
        // The secondary row expects true while its ad is still on screen: a secondary show sets
        // the mark without waiting for the close. A primary slot sets it only on closing, hence
        // false for slots 1 and 2.
        EXPECT_EQ(a.Manager().isAdClosed, c.isAdClosed) << c.what;
    }
}

TEST(InterstitialAds, AClosedSlotReloadsAndTheOthersKeepTheirAds) {
    AdAppOptions options;
    options.ads.autoClose = false;
    AdApp a(options);
    a.Run(2.5);
    MobAdsNetwork& m = a.Manager();
    // Kept to compare by identity later: slot 2 must hold this very ad after slot 1 closes, not
    // merely some ad.
    const std::shared_ptr<sdk::InterstitialAd> second = m.interstitial2;
    ASSERT_TRUE(m.interstitial1 && second);
    m.ShowInterstitial();
    a.Run(0.1);
    EXPECT_TRUE(m.isAdRunning);
    EXPECT_EQ(AdApp::CountInfo("Interstitial opened."), 1);
    std::string error;
    ASSERT_TRUE(a.Ads().Close(error)) << error;
    a.Run(0.1);
    EXPECT_EQ(AdApp::CountInfo("Interstitial ad1 full screen content closed."), 1);
    EXPECT_FALSE(m.isAdRunning);
    EXPECT_TRUE(m.isAdClosed);
    EXPECT_EQ(m.interstitial1, nullptr) << "reloading";
    EXPECT_EQ(m.interstitial2, second);
    // The preload's 3 plus one for the closed slot. Reloading all the slots would give 6.
    EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::Interstitial), 4);
    a.Run(0.3);
    EXPECT_NE(m.interstitial1, nullptr);
    // Counts the preload's answer and the reload's, both for slot 1.
    EXPECT_EQ(AdApp::CountInfo("Interstitial ad1 loaded with response : "), 2);
    // The next call shows the reloaded slot 1 again.
    m.ShowInterstitial();
    a.Run(0.1);
    EXPECT_EQ(a.FullScreen(), "interstitial unit-1");
}

TEST(InterstitialAds, AFailedShowKeepsTheAdForTheNextCall) {
    AdAppOptions options;
    // Only the first show fails. The second goes through with the same ad, without any reload in
    // between.
    options.ads.primaryShowFail[kInterstitial] = "Ad expired";
    AdApp a(options);
    a.Run(2.5);
    MobAdsNetwork& m = a.Manager();
    const std::shared_ptr<sdk::InterstitialAd> first = m.interstitial1;
    m.ShowInterstitial();
    a.Run(0.1);
    EXPECT_EQ(a.FullScreen(), "none");
    EXPECT_EQ(AdApp::CountError("Interstitial failed with error : Ad expired"), 1);
    EXPECT_FALSE(m.isAdRunning);
    EXPECT_EQ(m.interstitial1, first);
    EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::Interstitial), 3) << "no reload";
    // Offered again: a second pair of handlers answers too.
    m.ShowInterstitial();
    a.Run(0.1);
    EXPECT_EQ(a.FullScreen(), "interstitial unit-1");
    // The ad opened once but is logged twice: each show call adds its own handlers to the same ad,
    // and those from the failed call are still attached.
    EXPECT_EQ(AdApp::CountInfo("Interstitial opened."), 2);
}

TEST(InterstitialAds, LoadFailuresAreLoggedPerSlotAndClearTheRunningFlag) {
    AdAppOptions options;
    options.ads.primaryLoads[kInterstitial].fill = false;
    options.ads.primaryLoads[kInterstitial].error = "No ad today";
    // Keeps the secondary ad up for the whole 0.4 s after the show, so the change of isAdRunning
    // below cannot come from a close.
    options.ads.autoClose = false;
    options.edit = [](MobAdsNetwork& m) { m.Admob_Interstitial2 = ""; };
    AdApp a(options);
    a.Run(2.5);
    EXPECT_EQ(AdApp::CountError("interstitial ad1 failed to load an ad with error : No ad today"),
              1);
    EXPECT_EQ(
        AdApp::CountError("interstitial ad2 failed to load an ad with error : Invalid request: "
                          "the ad unit ID is empty."),
        1);
    EXPECT_EQ(AdApp::CountError("interstitial ad3 failed to load an ad with error : No ad today"),
              1);
    // The secondary placement covers the screen; the slots' new loads fail under it.
    MobAdsNetwork& m = a.Manager();
    m.ShowInterstitial();
    // The secondary ad is up and the slots' new loads are still unanswered, so the flag is set.
    // Their failures arrive during the next 0.3 s and clear it while the screen stays as it is.
    a.Run(0.1);
    EXPECT_EQ(a.FullScreen(), "secondary Interstitial_Android");
    EXPECT_TRUE(m.isAdRunning);
    a.Run(0.3);
    EXPECT_EQ(a.FullScreen(), "secondary Interstitial_Android");
    EXPECT_FALSE(m.isAdRunning);
    EXPECT_EQ(m.interstitial1, nullptr);
}

}  // namespace
