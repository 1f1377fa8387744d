// The app-open ad on returns from the background: when one shows, what the
// other full-screen ads leave, its reload and its failures.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/game/ads/ad_app.h"

namespace {

using adstest::AdApp;
using adstest::AdAppOptions;
using game::MobAdsNetwork;

// Drives the manager through trips to the background and checks whether the return puts an
// app-open ad on screen. The decision hangs on manager state that the tests read back:
// AppOpenRequired switches the feature on, isAdClosed marks that another full-screen ad has just
// run, and isAppOpenRunning covers the time the app-open ad itself is up. A test first runs 2.5 s
// so that the preload has answered, then sends the app away and back, and gives the SDK another
// 0.1 s before it looks at the screen.
constexpr const char* kAppOpen = "appopen ca-app-pub-3940256099942544/3419835294";
constexpr auto kAppOpenKind = static_cast<size_t>(sdk::AdKind::AppOpen);

// Needs an ad on screen, so callers switch autoClose off. The short run afterwards lets the close
// event reach the manager. A failed ASSERT here leaves only this helper, and the calling test goes
// on.
void Close(AdApp& a) {
    std::string error;
    ASSERT_TRUE(a.Ads().Close(error)) << error;
    a.Run(0.1);
}

TEST(AppOpenAds, AReturnFromTheBackgroundShowsOneUnlessAnotherAdJustRan) {
    struct Case {
        const char* what;
        bool required;
        std::function<void(AdApp&, MobAdsNetwork&)> before;
        const char* screen;  // after the return
        bool isAdClosed;     // after the return
    };
    // Leaves isAdClosed set with nothing on screen. Two rows share it to show that only a return
    // with AppOpenRequired on spends the mark.
    auto interstitialClosed = [](AdApp& a, MobAdsNetwork& m) {
        m.ShowInterstitial();
        a.Run(0.1);
        Close(a);
    };
    const Case cases[] = {
        {"switched off: none, and the mark of a closed ad stays", false, interstitialClosed, "none",
         true},
        {"switched on: the app-open ad", true, [](AdApp&, MobAdsNetwork&) {}, kAppOpen, false},
        {"right after an interstitial closed: none, and the mark is spent", true,
         interstitialClosed, "none", false},
        {"right after a rewarded ad closed: none", true,
         [](AdApp& a, MobAdsNetwork& m) {
             m.ShowRewardedAd([] {}, [] {});
             a.Run(0.1);
             Close(a);
         },
         "none", false},
        {"right after the secondary interstitial: none", true,
         [](AdApp& a, MobAdsNetwork& m) {
             m.ShowVantroInterstitial();
             a.Run(0.1);
             Close(a);
         },
         "none", false},
        {"while an interstitial is on screen: nothing changes", true,
         [](AdApp& a, MobAdsNetwork& m) {
             // Not closed on purpose: the interstitial is still up when the app returns, so it
             // must stay on screen, and isAdClosed is still false because nothing has closed.
             m.ShowInterstitial();
             a.Run(0.1);
         },
         "interstitial unit-1", false},
    };
    for (const Case& c : cases) {
        AdAppOptions options;
        options.ads.autoClose = false;
        options.edit = [&c](MobAdsNetwork& m) { m.AppOpenRequired = c.required; };
        AdApp a(options);
        a.Run(2.5);
        MobAdsNetwork& m = a.Manager();
        c.before(a, m);
        a.RunInBackground(0.5);
        a.Run(0.1);
        EXPECT_EQ(a.FullScreen(), c.screen) << c.what;
        EXPECT_EQ(m.isAdClosed, c.isAdClosed) << c.what;
        // The comparison with kAppOpen is between pointers, not texts. It holds because the row
        // stores kAppOpen itself; a new row expecting the app-open ad should use the constant
        // rather than repeat its text.
        EXPECT_EQ(AdApp::CountInfo("Showing app open ad."), c.screen == kAppOpen ? 1 : 0) << c.what;
    }
}

TEST(AppOpenAds, ItsLinesTheReloadAndNoSecondAdFromItsOwnReturn) {
    AdAppOptions options;
    options.ads.autoClose = false;
    options.edit = [](MobAdsNetwork& m) { m.AppOpenRequired = true; };
    AdApp a(options);
    a.Run(2.5);
    MobAdsNetwork& m = a.Manager();
    // The expected text stops inside the response ID, so the count matches on part of a line and
    // does not depend on the rest of the ID.
    EXPECT_EQ(AdApp::CountInfo("App open ad loaded with response : {\"Response ID\": \"sim-"), 1);
    a.RunInBackground(0.5);
    a.Run(0.1);
    ASSERT_EQ(a.FullScreen(), kAppOpen);
    EXPECT_TRUE(m.isAppOpenRunning);
    for (const char* line : {"App open ad full screen content opened.",
                             "App open ad recorded an impression.", "App open ad paid 1200 USD."})
        EXPECT_EQ(AdApp::CountInfo(line), 1) << line;
    // Away and back while it is on screen: no second one.
    a.RunInBackground(0.5);
    a.Run(0.1);
    EXPECT_EQ(AdApp::CountInfo("Showing app open ad."), 1);
    Close(a);
    EXPECT_FALSE(m.isAppOpenRunning);
    EXPECT_EQ(AdApp::CountInfo("App open ad full screen content closed."), 1);
    // One load from the preload and one started by the close.
    EXPECT_EQ(AdApp::CountInfo("Loading the app open ad."), 2);
    // Back at once: the reload has not come yet.
    a.RunInBackground(0.1);
    EXPECT_EQ(AdApp::CountInfo("App open ad is not ready yet."), 1);
    a.Run(0.3);
    a.RunInBackground(0.5);
    a.Run(0.1);
    EXPECT_EQ(a.FullScreen(), kAppOpen);
    // Still 2: the return that found no ad ready started no load of its own, and the ad now
    // showing has not closed yet, so its reload is still to come.
    EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::AppOpen), 2);
}

TEST(AppOpenAds, FailuresAreLoggedAndNeverRetried) {
    {
        AdAppOptions options;
        options.ads.primaryLoads[kAppOpenKind].fill = false;
        options.edit = [](MobAdsNetwork& m) { m.AppOpenRequired = true; };
        AdApp a(options);
        a.Run(2.5);
        EXPECT_EQ(AdApp::CountError("app open ad failed to load an ad with error : No fill."), 1);
        a.RunInBackground(0.5);
        a.Run(1);
        EXPECT_EQ(AdApp::CountInfo("App open ad is not ready yet."), 1);
        // The return found nothing and asked for nothing, so the failed preload remains the only
        // request.
        EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::AppOpen), 1);
    }
    {
        // A failed show keeps the ad, and the next return offers it again.
        AdAppOptions options;
        // The simulated failure is used up by the first show, which is why the second return below
        // succeeds with the same options.
        options.ads.primaryShowFail[kAppOpenKind] = "Ad expired";
        options.edit = [](MobAdsNetwork& m) { m.AppOpenRequired = true; };
        AdApp a(options);
        a.Run(2.5);
        a.RunInBackground(0.5);
        a.Run(0.1);
        EXPECT_EQ(AdApp::CountError(
                      "App open ad failed to open full screen content with error : Ad expired"),
                  1);
        EXPECT_FALSE(a.Manager().isAppOpenRunning);
        EXPECT_EQ(a.FullScreen(), "none");
        a.RunInBackground(0.5);
        a.Run(0.1);
        EXPECT_EQ(a.FullScreen(), kAppOpen);
        // One load for two shows: the ad that failed to open is the same one that opens on the
        // second return.
        EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::AppOpen), 1);
    }
}

}  // namespace
