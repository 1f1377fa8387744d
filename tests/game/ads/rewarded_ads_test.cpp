// The rewarded ad: when Success and Fail run, the secondary fallback, the
// reload after a close and what a failed show leaves.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/game/ads/ad_app.h"

namespace {

using adstest::AdApp;
using adstest::AdAppOptions;
using game::MobAdsNetwork;

// Subscript of the rewarded slot in the options' per-kind tables, primaryLoads and
// primaryShowFail.
constexpr auto kRewarded = static_cast<size_t>(sdk::AdKind::Rewarded);

// How often each callback of one ShowRewardedAd call ran.
struct Outcome {
    int success = 0;
    int fail = 0;
};

// Both lambdas capture the shared pointer by value, so the counters stay valid for as long as the
// manager stores the callbacks, even past the end of the test body. Passing the same Outcome to
// several offers adds their counts together.
void Offer(MobAdsNetwork& m, const std::shared_ptr<Outcome>& out) {
    m.ShowRewardedAd([out] { ++out->success; }, [out] { ++out->fail; });
}

// Each case picks which network can serve the ad through two switches: whether the primary load
// fills and whether the secondary network initializes. The checks then follow one offer through
// three moments: straight after the call, while the ad is on screen, and after it has closed.
TEST(RewardedAds, OneAdIsOfferedFromThePrimaryTheSecondaryOrNeither) {
    struct Case {
        const char* what;
        bool fill;
        sdk::SecondaryInitOutcome secondary;
        const char* screen;
        int failAtOnce;  // Fail ran before ShowRewardedAd returned
        int success;     // once the ad has run its course
        int loads;       // rewarded load requests by then
    };
    const Case cases[] = {
        {"the primary ad: it pays, closes and reloads", true, sdk::SecondaryInitOutcome::Ok,
         "rewarded ca-app-pub-3940256099942544/5224354917", 0, 1, 2},
        {"no primary ad: the secondary placement pays at its completion", false,
         sdk::SecondaryInitOutcome::Ok, "secondary Rewarded_Android", 0, 1, 1},
        {"neither network: Fail at once, then a new load", false,
         sdk::SecondaryInitOutcome::Unsupported, "none", 1, 0, 2},
    };
    for (const Case& c : cases) {
        AdAppOptions options;
        options.ads.primaryLoads[kRewarded].fill = c.fill;
        options.ads.secondaryInit = c.secondary;
        AdApp a(options);
        // Simulated seconds, enough for both networks to initialize and answer their first loads.
        // Without them the offer would meet a manager that has nothing loaded yet, whatever the
        // case asks for.
        a.Run(2.5);
        MobAdsNetwork& m = a.Manager();
        auto out = std::make_shared<Outcome>();
        Offer(m, out);
        // Read before the clock moves again, so only a Fail that ran inside ShowRewardedAd itself
        // can be counted here.
        EXPECT_EQ(out->fail, c.failAtOnce) << c.what;
        a.Run(0.1);
        EXPECT_EQ(a.FullScreen(), c.screen) << c.what;
        a.Run(2.5);
        EXPECT_EQ(a.FullScreen(), "none") << c.what;
        EXPECT_EQ(out->success, c.success) << c.what;
        // The same number as before the ad ran: no Fail arrives late, neither after a paid ad nor
        // as a second call in the case that failed at once.
        EXPECT_EQ(out->fail, c.failAtOnce) << c.what;
        // The load at startup counts as one. A closed primary ad and an offer that finds neither
        // network each add another, giving 2, while a show on the secondary network leaves the
        // primary count at 1.
        EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::Rewarded), c.loads) << c.what;
        EXPECT_FALSE(m.isAdRunning) << c.what;
        // The flag is expected just where an ad was shown and paid; in the case with neither
        // network it stays false.
        EXPECT_EQ(m.isAdClosed, c.success > 0) << c.what;
    }
}

TEST(RewardedAds, TheSecondaryPlacementPaysHoweverItsShowEnded) {
    struct Case {
        sdk::SecondaryShowOutcome end;
        int success;
        int placementLoads;  // of the rewarded placement, the first at initialization
        const char* line;
    };
    const Case cases[] = {
        {sdk::SecondaryShowOutcome::Completed, 1, 2, "VantroAds OnVantroAdsShowComplete"},
        {sdk::SecondaryShowOutcome::Skipped, 1, 2, "VantroAds OnVantroAdsShowComplete"},
        {sdk::SecondaryShowOutcome::Unknown, 1, 2, "VantroAds OnVantroAdsShowComplete"},
        // a show that fails pays nothing and is not reloaded
        {sdk::SecondaryShowOutcome::Fail, 0, 1, "VantroAds OnVantroAdsShowFailure"},
    };
    for (const Case& c : cases) {
        AdAppOptions options;
        // An unfilled primary load is what sends the offer to the secondary placement, whose
        // ending the case then chooses.
        options.ads.primaryLoads[kRewarded].fill = false;
        options.ads.secondaryShow = c.end;
        AdApp a(options);
        a.Run(2.5);
        auto out = std::make_shared<Outcome>();
        Offer(a.Manager(), out);
        a.Run(2.5);
        EXPECT_EQ(out->success, c.success) << c.line;
        // Holds for the failing show too: once a secondary show has been asked for, its failure
        // does not run Fail.
        EXPECT_EQ(out->fail, 0) << c.line;
        EXPECT_EQ(a.Ads().CountPlacementLoads("Rewarded_Android"), c.placementLoads) << c.line;
        // Three cases expect the same line exactly once, so the count has to start afresh with
        // each new AdApp.
        EXPECT_EQ(AdApp::CountInfo(c.line), 1);
        EXPECT_FALSE(a.Manager().isAdRunning);
        EXPECT_TRUE(a.Manager().isAdClosed) << "set when the show was asked for";
    }
}

TEST(RewardedAds, RightAfterACloseNothingIsOfferedUntilTheReloadCompletes) {
    AdApp a;
    a.Run(2.5);
    MobAdsNetwork& m = a.Manager();
    auto first = std::make_shared<Outcome>();
    Offer(m, first);
    // Long enough for the ad to pay and close, but short enough that the reload is still under way
    // when the next offer is made.
    a.Run(2.1);
    ASSERT_EQ(first->success, 1);
    ASSERT_EQ(AdApp::CountInfo("Rewarded ad full screen content closed."), 1);
    // The two fields disagree in this window: the ad object is gone while the loaded flag is still
    // true. An offer made now therefore shows nothing and does not fall back to the other network.
    EXPECT_EQ(m.rewardedAd, nullptr);
    EXPECT_TRUE(m.isRewardedAdLoaded) << "kept until the next load completes";
    auto second = std::make_shared<Outcome>();
    Offer(m, second);
    a.Run(0.1);
    EXPECT_EQ(a.FullScreen(), "none");
    // Neither counter ever goes down, so a sum of zero proves that both callbacks stayed silent.
    EXPECT_EQ(second->success + second->fail, 0);
    a.Run(0.3);
    // The same Outcome is offered again now that the reload has completed. A final success of 1
    // therefore also shows that the ignored offer was not paid later.
    Offer(m, second);
    a.Run(2.5);
    EXPECT_EQ(second->success, 1);
    EXPECT_EQ(first->success, 1);
}

TEST(RewardedAds, TheLatestCallbacksRunWhenTheSecondaryShowCompletes) {
    AdAppOptions options;
    options.ads.primaryLoads[kRewarded].fill = false;
    // Keeps the ad on screen until the test calls Close, which leaves room for a second offer
    // during the show.
    options.ads.autoClose = false;
    AdApp a(options);
    a.Run(2.5);
    MobAdsNetwork& m = a.Manager();
    auto first = std::make_shared<Outcome>();
    auto second = std::make_shared<Outcome>();
    Offer(m, first);
    a.Run(0.1);
    ASSERT_EQ(a.FullScreen(), "secondary Rewarded_Android");
    // Made while the first ad is still open. It replaces the stored callbacks, so the single
    // completion that follows pays the second caller and the first gets nothing.
    Offer(m, second);
    a.Run(0.1);
    std::string error;
    ASSERT_TRUE(a.Ads().Close(error)) << error;
    a.Run(0.1);
    EXPECT_EQ(first->success, 0);
    EXPECT_EQ(second->success, 1);
    // ShowVantroRewarded offers again with the callbacks stored last.
    a.Run(0.3);
    m.ShowVantroRewarded();
    a.Run(0.1);
    ASSERT_TRUE(a.Ads().Close(error)) << error;
    a.Run(0.1);
    // Up from 1 to 2 although ShowVantroRewarded takes no callbacks: running the stored success
    // action does not clear it.
    EXPECT_EQ(second->success, 2);
}

TEST(RewardedAds, AFailedShowRunsNeitherCallbackAndKeepsTheAd) {
    AdAppOptions options;
    options.ads.primaryShowFail[kRewarded] = "Ad expired";
    AdApp a(options);
    a.Run(2.5);
    MobAdsNetwork& m = a.Manager();
    auto out = std::make_shared<Outcome>();
    Offer(m, out);
    a.Run(0.1);
    EXPECT_EQ(AdApp::CountError("Rewarded failed  with error : Ad expired"), 1);
    EXPECT_FALSE(m.isAdRunning);
    // A caller that waits for one of its callbacks hears nothing after such a failure; only the
    // error line and the cleared isAdRunning tell of it.
    EXPECT_EQ(out->success + out->fail, 0);
    EXPECT_NE(m.rewardedAd, nullptr);
    // Just the load from startup: the failed show asks for no new one, in keeping with the ad
    // object that is still held.
    EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::Rewarded), 1);
}

TEST(RewardedAds, ThePlainShowHasNoRewardAndReloadsWhenThereIsNoAd) {
    AdAppOptions options;
    options.ads.autoClose = false;
    AdApp a(options);
    a.Run(2.5);
    MobAdsNetwork& m = a.Manager();
    m.ShowRewardedAd();
    a.Run(0.1);
    EXPECT_EQ(a.FullScreen(), "rewarded ca-app-pub-3940256099942544/5224354917");
    EXPECT_EQ(AdApp::CountInfo("Rewarded opened."), 0) << "no opened handler is added";
    std::string error;
    ASSERT_TRUE(a.Ads().EarnReward(error)) << error;
    ASSERT_TRUE(a.Ads().Close(error)) << error;
    a.Run(0.1);
    EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::Rewarded), 2) << "the close reloads";
    // While it reloads there is nothing to show: a new load is asked for.
    m.ShowRewardedAd();
    // Checked without running the clock, so the request is made inside the call. It goes from 2 to
    // 3 even though the reload from the close has not been answered yet.
    EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::Rewarded), 3);
}

TEST(RewardedAds, LoadFailuresAreLoggedAndMarkTheAdNotLoaded) {
    AdAppOptions options;
    options.ads.primaryLoads[kRewarded].fill = false;
    AdApp a(options);
    a.Run(2.5);
    EXPECT_EQ(AdApp::CountError("Rewarded ad failed to load an ad with error : No fill."), 1);
    EXPECT_FALSE(a.Manager().isRewardedAdLoaded);
    EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::Rewarded), 1) << "no retry";
}

}  // namespace
