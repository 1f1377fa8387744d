// The simulated primary ad network: every outcome of every operation, in
// simulated real time.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/primary/primary_ads.h"
#include "tests/sdk/sim_world.h"

namespace {

using sdk::AdKind;
using sdktest::SimWorld;

// The outcome of one load, as its completion reported it.
struct LoadResult {
    int completions = 0;
    bool ad = false;
    std::string error;
    double at = -1;
};

// Asks for one ad of the kind; banners are not loaded this way.
void Load(SimWorld& w, AdKind kind, const std::string& unit, std::shared_ptr<LoadResult> out,
          sdk::Owner owner = {}) {
    auto done = [&w, out](bool ad, const std::optional<sdk::LoadAdError>& error) {
        ++out->completions;
        out->ad = ad;
        out->error = error ? error->ToString() : "";
        out->at = w.Now();
        w.Saw(ad ? "loaded" : "failed: " + out->error);
    };
    sdk::PrimaryAds& ads = w.sim.GetPrimary();
    w.Call([&] {
        switch (kind) {
            case AdKind::Interstitial:
                ads.LoadInterstitialAd(
                    unit, {}, [done](auto ad, auto error) { done(ad != nullptr, error); }, owner);
                break;
            case AdKind::Rewarded:
                ads.LoadRewardedAd(
                    unit, {}, [done](auto ad, auto error) { done(ad != nullptr, error); }, owner);
                break;
            case AdKind::AppOpen:
                ads.LoadAppOpenAd(
                    unit, {}, [done](auto ad, auto error) { done(ad != nullptr, error); }, owner);
                break;
            case AdKind::Banner:
                break;
        }
    });
}

TEST(SdkPrimary, LoadsFillOrFailAfterTheirLatency) {
    struct Case {
        AdKind kind;
        sdk::LoadOutcome outcome;
        bool online;
        const char* unit;
        const char* error;  // empty: an ad
    };
    const Case cases[] = {
        // the defaults: an ad after 0.3 s
        {AdKind::Interstitial, {}, true, "unit", ""},
        {AdKind::Rewarded, {true, "No fill.", 0.3}, true, "unit", ""},
        {AdKind::AppOpen, {true, "No fill.", 1.0}, true, "unit", ""},
        // no fill, with the configured text
        {AdKind::Interstitial, {false, "No ad today", 0.5}, true, "unit", "No ad today"},
        {AdKind::AppOpen, {false, "No fill.", 0.3}, true, "unit", "No fill."},
        // the network is unreachable
        {AdKind::Rewarded, {true, "No fill.", 0.3}, false, "unit", "Network error."},
        // a request without an ad unit
        {AdKind::Interstitial,
         {true, "No fill.", 0.3},
         true,
         "",
         "Invalid request: the ad unit ID is empty."},
    };
    for (const Case& c : cases) {
        sdk::AdsConfig config;
        config.primaryLoads[static_cast<size_t>(c.kind)] = c.outcome;
        SimWorld w(config);
        w.sim.GetPrimary().SetRaiseAdEventsOnMainThread(true);
        w.online = c.online;
        auto result = std::make_shared<LoadResult>();
        Load(w, c.kind, c.unit, result);
        const std::string row = std::string(sdk::GetName(c.kind)) + " " + c.error;
        w.Run(c.outcome.after - SimWorld::kFrame);
        EXPECT_EQ(result->completions, 0) << row << ": answered early";
        w.Frame();
        EXPECT_EQ(result->completions, 1) << row;
        EXPECT_EQ(result->ad, std::string(c.error).empty()) << row;
        EXPECT_EQ(result->error, c.error) << row;
        EXPECT_EQ(w.Journal(),
                  std::string(c.error).empty() ? "loaded" : "failed: " + std::string(c.error))
            << row;
        EXPECT_EQ(w.sim.CountLoads(c.kind), 1) << row;
    }
}

// What a show of a loaded interstitial does, after what came before it.
TEST(SdkPrimary, ShowsOpenOnceAndFailWithTheirReason) {
    enum class Before { Nothing, ShowFailConfigured, ShownAndClosed, AnotherOnScreen, Destroyed };
    struct Case {
        Before before;
        const char* journal;  // the events of the show, in order
        bool onScreen;
    };
    const Case cases[] = {
        // a plain show opens, records an impression and pays
        {Before::Nothing, "opened; impression; paid 2500 USD", true},
        // a configured failure, once
        {Before::ShowFailConfigured, "failed: Ad expired", false},
        // an ad is shown once
        {Before::ShownAndClosed, "failed: The ad has already been shown.", false},
        // one full-screen ad at a time
        {Before::AnotherOnScreen, "failed: Another full-screen ad is already showing.", false},
        {Before::Destroyed, "failed: The ad has been destroyed.", false},
    };
    for (const Case& c : cases) {
        sdk::AdsConfig config;
        config.autoClose = false;
        if (c.before == Before::ShowFailConfigured)
            config.primaryShowFail[static_cast<size_t>(AdKind::Interstitial)] = "Ad expired";
        SimWorld w(config);
        w.sim.GetPrimary().SetRaiseAdEventsOnMainThread(true);
        std::shared_ptr<sdk::InterstitialAd> ad, other;
        for (auto* slot : {&ad, &other})
            w.sim.GetPrimary().LoadInterstitialAd("unit", {},
                                                  [slot](auto loaded, auto) { *slot = loaded; });
        w.Run(0.3);
        ASSERT_TRUE(ad && other);
        std::string ignored;
        if (c.before == Before::ShownAndClosed) {
            ad->Show();
            w.sim.Close(ignored);
            w.Frame();
        }
        if (c.before == Before::AnotherOnScreen) other->Show();
        if (c.before == Before::Destroyed) ad->Destroy();
        w.journal.clear();
        ad->OnAdFullScreenContentOpened.Add([&w] { w.Saw("opened"); });
        ad->OnAdImpressionRecorded.Add([&w] { w.Saw("impression"); });
        ad->OnAdPaid.Add([&w](const sdk::AdValue& v) {
            w.Saw("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
        });
        ad->OnAdFullScreenContentFailed.Add(
            [&w](const sdk::AdError& e) { w.Saw("failed: " + e.ToString()); });
        w.Call([&] { ad->Show(); });
        w.Frame();
        EXPECT_EQ(w.Journal(), c.journal);
        std::optional<sdk::FullScreenInfo> screen = w.sim.GetFullScreen();
        EXPECT_EQ(screen && screen->unit == "unit" && c.before != Before::AnotherOnScreen,
                  c.onScreen)
            << c.journal;
        // A configured failure is spent: the ad is still there to be shown.
        if (c.before == Before::ShowFailConfigured) {
            EXPECT_TRUE(ad->CanShowAd());
            w.journal.clear();
            ad->Show();
            w.Frame();
            EXPECT_EQ(w.Journal(), "opened; impression; paid 2500 USD");
        }
    }
}

// How a rewarded ad ends: under ads auto, or by the player's hands.
TEST(SdkPrimary, ARewardedAdPaysWhenEarnedAndBeforeItCloses) {
    enum class Hands { None, Reward, Close, RewardThenClose };
    struct Case {
        bool autoClose;
        Hands hands;
        double wait;
        const char* journal;
    };
    const Case cases[] = {
        // ads auto: it pays, then closes itself 2 s after opening
        {true, Hands::None, 1.9, "opened"},
        {true, Hands::None, 2.0, "opened; reward 10 Reward; closed"},
        // the player closes it early: no reward
        {true, Hands::Close, 0.5, "opened; closed"},
        // ads auto off: it stays until the player acts
        {false, Hands::None, 10, "opened"},
        {false, Hands::Reward, 10, "opened; reward 10 Reward"},
        {false, Hands::RewardThenClose, 1, "opened; reward 10 Reward; closed"},
    };
    for (const Case& c : cases) {
        sdk::AdsConfig config;
        config.autoClose = c.autoClose;
        SimWorld w(config);
        w.sim.GetPrimary().SetRaiseAdEventsOnMainThread(true);
        std::shared_ptr<sdk::RewardedAd> ad;
        w.sim.GetPrimary().LoadRewardedAd("unit", {}, [&ad](auto loaded, auto) { ad = loaded; });
        w.Run(0.3);
        ASSERT_TRUE(ad);
        ad->OnAdFullScreenContentOpened.Add([&w] { w.Saw("opened"); });
        ad->OnAdFullScreenContentClosed.Add([&w] { w.Saw("closed"); });
        ad->Show([&w](const sdk::Reward& r) {
            w.Saw("reward " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
        });
        w.Frame();
        std::string error;
        if (c.hands == Hands::Reward || c.hands == Hands::RewardThenClose) {
            EXPECT_TRUE(w.sim.EarnReward(error)) << error;
        }
        if (c.hands == Hands::Close || c.hands == Hands::RewardThenClose) {
            w.Run(0.25);
            EXPECT_TRUE(w.sim.Close(error)) << error;
        }
        w.Run(c.wait - SimWorld::kFrame);
        EXPECT_EQ(w.Journal(), c.journal) << "auto " << c.autoClose << ", wait " << c.wait;
    }
}

// What a window draws over the game: the ad's kind, how long it has shown,
// the countdown to its reward and to its end.
TEST(SdkPrimary, TheScreenTellsWhatIsOnItAndTheCountdowns) {
    struct Case {
        AdKind kind;
        bool autoClose;
        const char* describe;
        bool rewardable;
        std::optional<double> rewardIn, closesIn;  // 0.5 s after it opened
    };
    const Case cases[] = {
        {AdKind::Interstitial, true, "the test interstitial ad \"unit\"", false, std::nullopt, 1.5},
        {AdKind::Rewarded, true, "the test rewarded ad \"unit\"", true, 1.5, 1.5},
        {AdKind::AppOpen, true, "the test app-open ad \"unit\"", false, std::nullopt, 1.5},
        // the player decides: no countdown
        {AdKind::Rewarded, false, "the test rewarded ad \"unit\"", true, std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        sdk::AdsConfig config;
        config.autoClose = c.autoClose;
        SimWorld w(config);
        sdk::PrimaryAds& ads = w.sim.GetPrimary();
        std::function<void()> show;
        switch (c.kind) {
            case AdKind::Interstitial:
                ads.LoadInterstitialAd("unit", {},
                                       [&show](auto ad, auto) { show = [ad] { ad->Show(); }; });
                break;
            case AdKind::Rewarded:
                ads.LoadRewardedAd("unit", {},
                                   [&show](auto ad, auto) { show = [ad] { ad->Show({}); }; });
                break;
            default:
                ads.LoadAppOpenAd("unit", {},
                                  [&show](auto ad, auto) { show = [ad] { ad->Show(); }; });
                break;
        }
        w.Run(0.3);
        ASSERT_TRUE(show);
        EXPECT_FALSE(w.sim.GetFullScreen());
        show();
        w.Run(0.5);
        std::optional<sdk::FullScreenInfo> screen = w.sim.GetFullScreen();
        ASSERT_TRUE(screen) << c.describe;
        EXPECT_EQ(screen->Describe(), c.describe);
        EXPECT_STREQ(screen->GetKindName(), sdk::GetName(c.kind));
        EXPECT_NEAR(screen->shownFor, 0.5, 1e-6);
        EXPECT_EQ(screen->rewardable, c.rewardable) << c.describe;
        EXPECT_EQ(screen->rewardIn.has_value(), c.rewardIn.has_value()) << c.describe;
        EXPECT_NEAR(screen->rewardIn.value_or(-1), c.rewardIn.value_or(-1), 1e-6) << c.describe;
        EXPECT_NEAR(screen->closesIn.value_or(-1), c.closesIn.value_or(-1), 1e-6) << c.describe;
    }
}

TEST(SdkPrimary, LateAnswersToAnAskerThatIsGoneAreDropped) {
    enum class Gone { Component, Object, Ad };
    struct Case {
        Gone gone;
        const char* dropped;  // the note of the callback that was not delivered
    };
    const Case cases[] = {
        // the component that asked was destroyed while the load ran
        {Gone::Component, "InterstitialAd.OnLoaded"},
        // the object that asked was released
        {Gone::Object, "InterstitialAd.OnLoaded"},
        // the ad was released while it was on screen: its events go nowhere
        {Gone::Ad, "InterstitialAd.OnAdFullScreenContentClosed"},
    };
    for (const Case& c : cases) {
        SimWorld w;
        w.sim.GetPrimary().SetRaiseAdEventsOnMainThread(true);
        auto calls = std::make_shared<int>(0);
        vk::GameObject& object = w.world.CreateObject("asker");
        sdktest::Asker& asker = object.AddComponent<sdktest::Asker>();
        auto token = std::make_shared<int>(0);
        sdk::Owner owner = c.gone == Gone::Component ? sdk::Owner(&asker)
                                                     : sdk::Owner(std::weak_ptr<const void>(token));
        std::shared_ptr<sdk::InterstitialAd> ad;
        w.sim.GetPrimary().LoadInterstitialAd(
            "unit", {},
            [calls, &ad, &c](auto loaded, auto) {
                ++*calls;
                if (c.gone == Gone::Ad) ad = loaded;
            },
            owner);
        if (c.gone == Gone::Component) w.world.Destroy(object);
        if (c.gone == Gone::Object) token.reset();
        w.Run(0.5);
        if (c.gone == Gone::Ad) {
            ASSERT_TRUE(ad);
            ad->OnAdFullScreenContentClosed.Add([calls] { ++*calls; });
            ad->Show();
            w.Frame();
            ad.reset();
            w.Run(2.0);
            EXPECT_FALSE(w.sim.GetFullScreen()) << "it still closes itself";
        }
        EXPECT_EQ(*calls, c.gone == Gone::Ad ? 1 : 0) << c.dropped;
        EXPECT_EQ(w.CountNotes(sdk::SdkNote::Kind::Dropped, c.dropped), 1) << c.dropped;
    }
}

// Every answer comes between frames, never inside the call that asked or a
// frame's steps; on the SDK's thread unless the game asked for the main one.
TEST(SdkPrimary, EventsComeBetweenFramesOnTheThreadTheGameAskedFor) {
    struct Case {
        bool onMainThread;
        const char* journal;
    };
    const Case cases[] = {
        {false,
         "initialized [sdk thread]; loaded [sdk thread]; opened [sdk thread]; closed [sdk thread]"},
        {true, "initialized; loaded; opened; closed"},
    };
    for (const Case& c : cases) {
        sdk::AdsConfig config;
        // Answers due at once still wait for the turn after the frame.
        config.primaryInitAfter = 0;
        config.primaryLoads[1].after = 0;
        config.autoCloseAfter = 0;
        SimWorld w(config);
        w.sim.GetPrimary().SetRaiseAdEventsOnMainThread(c.onMainThread);
        std::shared_ptr<sdk::InterstitialAd> ad;
        w.Call([&] {
            w.sim.GetPrimary().Initialize(
                [&w](const sdk::InitializationStatus&) { w.Saw("initialized"); });
            w.sim.GetPrimary().LoadInterstitialAd("unit", {}, [&](auto loaded, auto) {
                w.Saw("loaded");
                ad = loaded;
            });
        });
        w.Frame();
        ASSERT_TRUE(ad);
        ad->OnAdFullScreenContentOpened.Add([&w] { w.Saw("opened"); });
        ad->OnAdFullScreenContentClosed.Add([&w] { w.Saw("closed"); });
        w.Call([&] { ad->Show(); });
        w.Frame();
        w.Frame();
        EXPECT_EQ(w.Journal(), c.journal);
    }
}

// The executor runs an action on the main thread in a later turn, never in
// the one that is running.
TEST(SdkPrimary, TheExecutorRunsOnTheMainThreadAtTheNextTurn) {
    struct Case {
        bool onMainThread;  // where the initialization's completion comes
        int turnsLater;     // the continuation runs this many turns after the completion
    };
    const Case cases[] = {
        // from the SDK's thread: the main thread's step of the same turn
        {false, 0},
        // from the main thread: the next turn
        {true, 1},
    };
    for (const Case& c : cases) {
        SimWorld w;
        sdk::PrimaryAds& ads = w.sim.GetPrimary();
        ads.SetRaiseAdEventsOnMainThread(c.onMainThread);
        int64_t completedAt = -1, continuedAt = -1;
        bool continuedOnMain = false;
        ads.Initialize([&](const sdk::InitializationStatus& status) {
            EXPECT_TRUE(status.adapters.begin()->second.ready);
            completedAt = w.world.GetClock().GetFrameCount();
            ads.RunOnMainThread([&] {
                continuedAt = w.world.GetClock().GetFrameCount();
                continuedOnMain = sdk::Dispatcher::IsMainThread() && !w.inFrame;
            });
        });
        w.Run(0.5);
        ASSERT_GE(completedAt, 0);
        EXPECT_EQ(continuedAt - completedAt, c.turnsLater) << "on main " << c.onMainThread;
        EXPECT_TRUE(continuedOnMain);
    }
}

TEST(SdkPrimary, InitializationAnswersEachCallAfterItsLatencyOrNever) {
    struct Case {
        std::optional<double> after;
        int calls;
        double wait;
        int completions;
    };
    const Case cases[] = {
        // the default 0.2 s, not before
        {0.2, 1, 0.18, 0},
        {0.2, 1, 0.2, 1},
        // each call gets its own completion
        {0.2, 2, 0.2, 2},
        {1.5, 1, 1.5, 1},
        // ads primary init never
        {std::nullopt, 2, 60, 0},
    };
    for (const Case& c : cases) {
        sdk::AdsConfig config;
        config.primaryInitAfter = c.after;
        SimWorld w(config);
        int completions = 0;
        for (int n = 0; n < c.calls; ++n)
            w.sim.GetPrimary().Initialize([&](const sdk::InitializationStatus&) { ++completions; });
        w.Run(c.wait);
        EXPECT_EQ(completions, c.completions)
            << "after " << c.after.value_or(-1) << ", wait " << c.wait;
    }
}

}  // namespace
