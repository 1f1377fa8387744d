// The ad manager's start-up: consent, initialization of both networks, the
// preload and the main menu that follows; one manager per run.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/game/ads/ad_app.h"

namespace {

using adstest::AdApp;
using adstest::AdAppOptions;
using game::MobAdsNetwork;

std::string LoadTimes(const AdApp& a) {
    std::string out;
    for (const adstest::SceneLoad& load : a.loads) {
        char at[32];
        std::snprintf(at, sizeof at, "%.1f", load.at);
        out += (out.empty() ? "" : ", ") + load.name + " " + at;
    }
    return out;
}

TEST(AdLifecycle, ConsentDecidesTheAdsAndTheMainMenuFollowsOnce) {
    struct Case {
        const char* what;
        std::optional<bool> before;  // ads may be requested before gathering
        bool result;
        std::optional<std::string> error;
        int primaryInits, secondaryInits, interstitialLoads;
        const char* loads;  // scene loads over 5 s
        const char* consentLine;
        std::optional<int> consentPref;
    };
    const Case cases[] = {
        {"a fresh install that consents: ads from the end of gathering", std::nullopt, true,
         std::nullopt, 1, 1, 3, "Splash 0.0, MainMenu 2.0", "Google Mobile Ads consent updated.",
         std::nullopt},
        {"refused: no network is initialized, nothing is preloaded", std::nullopt, false,
         std::nullopt, 0, 0, 0, "Splash 0.0, MainMenu 2.0", "Google Mobile Ads consent updated.",
         std::nullopt},
        {"gathering fails before any status: no ads, Consent 0", std::nullopt, false,
         "Form unavailable", 0, 0, 0, "Splash 0.0, MainMenu 2.0",
         "Failed to gather consent with error: Form unavailable", 0},
        {"an error with a status that allows ads still initializes", std::nullopt, true, "Timeout",
         1, 1, 3, "Splash 0.0, MainMenu 2.0", "Failed to gather consent with error: Timeout", 0},
        // Consent from an earlier launch: the networks start at once, and the
        // end of gathering neither initializes them again nor loads the menu again.
        {"consent from an earlier launch: initialized once, the menu once", true, true,
         std::nullopt, 1, 1, 3, "Splash 0.0, MainMenu 1.5", "Google Mobile Ads consent updated.",
         std::nullopt},
        {"consent withdrawn while the ads start: the menu still comes once", true, false,
         std::nullopt, 1, 1, 3, "Splash 0.0, MainMenu 1.5", "Google Mobile Ads consent updated.",
         std::nullopt},
    };
    for (const Case& c : cases) {
        AdAppOptions options;
        options.ads.consentBefore = c.before;
        options.ads.consentResult = c.result;
        options.ads.consentError = c.error;
        AdApp a(options);
        a.Run(5);
        EXPECT_EQ(a.CountCalls("primary", "MobileAds.Initialize"), c.primaryInits) << c.what;
        EXPECT_EQ(a.CountCalls("secondary", "Initialize"), c.secondaryInits) << c.what;
        EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::Interstitial), c.interstitialLoads) << c.what;
        EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::Rewarded), c.interstitialLoads / 3) << c.what;
        EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::AppOpen), c.interstitialLoads / 3) << c.what;
        EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::Banner), 2 * c.interstitialLoads / 3) << c.what;
        EXPECT_EQ(LoadTimes(a), c.loads) << c.what;
        EXPECT_EQ(AdApp::CountInfo(c.consentLine) + AdApp::CountError(c.consentLine), 1) << c.what;
        EXPECT_EQ(AdApp::CountError(c.consentLine), c.error ? 1 : 0) << c.what;
        const vk::PrefStore& prefs = a.app->GetPrefs();
        EXPECT_EQ(prefs.HasKey("Consent") ? std::optional<int>(prefs.GetInt("Consent", -1))
                                          : std::nullopt,
                  c.consentPref)
            << c.what;
        EXPECT_EQ(a.Manager().initialized, c.primaryInits > 0) << c.what;
    }
}

TEST(AdLifecycle, AskingForTheAdsAgainStartsNothingMore) {
    AdApp a;
    a.Run(1);
    ASSERT_TRUE(a.Manager().initialized);
    a.Manager().InitializeAds();
    a.Run(4);
    EXPECT_EQ(a.CountCalls("primary", "MobileAds.Initialize"), 1);
    EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::Interstitial), 3);
    EXPECT_EQ(LoadTimes(a), "Splash 0.0, MainMenu 2.0");
}

TEST(AdLifecycle, ThePreloadWaitsForThePrimaryNetworkAndRunsOnTheMainThread) {
    AdAppOptions options;
    options.ads.primaryInitAfter = 1.0;
    options.edit = [](MobAdsNetwork& m) { m.TestMode = true; };
    AdApp a(options);
    // Gathering ends at 0.5 s, the network reports at 1.5 s.
    a.Run(1.4);
    EXPECT_FALSE(a.Manager().initialized);
    EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::Interstitial), 0);
    a.Run(0.2);
    EXPECT_TRUE(a.Manager().initialized);
    EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::Interstitial), 3);
    // The main menu did not wait for the network.
    EXPECT_EQ(a.World().GetActiveSceneName(), "Splash");
    a.Run(0.5);
    EXPECT_EQ(a.World().GetActiveSceneName(), "MainMenu");
    // Every answer the manager heard came on the main thread.
    int callbacks = 0;
    for (const sdk::SdkNote& note : a.notes) {
        if (note.kind != sdk::SdkNote::Kind::Callback) continue;
        ++callbacks;
        EXPECT_TRUE(note.mainThread) << note.name;
    }
    EXPECT_GT(callbacks, 10);
    // The secondary network was given the game identifier and the test switch.
    std::vector<std::pair<std::string, std::string>> secondaryInit;
    for (const sdk::SdkNote& note : a.notes)
        if (note.sdk == std::string("secondary") && note.name == "Initialize")
            secondaryInit = note.args;
    EXPECT_EQ(secondaryInit, (std::vector<std::pair<std::string, std::string>>{
                                 {"gameId", "5628411"}, {"testMode", "true"}}));
    EXPECT_EQ(a.Manager()
                  .GetType()
                  .FindField("_gameId")
                  ->get(static_cast<vk::Component*>(&a.Manager()))
                  .s,
              "5628411");
}

// Screens ask for banners and interstitials while ads are off; their answers
// must reach the manager on the main thread all the same.
TEST(AdLifecycle, WithoutConsentTheAdsAScreenAsksForAnswerOnTheMainThread) {
    AdAppOptions options;
    options.ads.consentResult = false;
    AdApp a(options);
    a.Run(3);
    a.Manager().RequestBanner();
    a.Manager().ShowInterstitial();
    a.Run(1);
    EXPECT_EQ(a.Banner(a.Manager().bannerView), "shown at top");
    int callbacks = 0;
    for (const sdk::SdkNote& note : a.notes) {
        if (note.kind != sdk::SdkNote::Kind::Callback || note.sdk != std::string("primary"))
            continue;
        ++callbacks;
        EXPECT_TRUE(note.mainThread) << note.name;
    }
    EXPECT_EQ(callbacks, 5) << "the consent, a banner and three interstitials";
    EXPECT_EQ(a.CountCalls("primary", "MobileAds.Initialize"), 0);
}

TEST(AdLifecycle, ASecondManagerRemovesItselfAndTheFirstStays) {
    AdApp a;
    a.Run(2.5);
    MobAdsNetwork* first = &a.Manager();
    ASSERT_TRUE(a.World().LoadScene(2));
    a.Run(0.5);
    EXPECT_EQ(&a.Manager(), first);
    EXPECT_EQ(a.World().FindObjectsOfType<MobAdsNetwork>(true).size(), 1u);
    EXPECT_EQ(a.World().FindObjectsOfType<sdk::ConsentController>(true).size(), 1u)
        << "the second manager's consent controller goes with it";
    // Only the first gathered consent, and it lives on past both loads.
    EXPECT_EQ(a.CountCalls("primary", "ConsentInformation.Gather"), 1);
    EXPECT_EQ(first->GetGameObject().GetName(), "AdManager");
    EXPECT_FALSE(first->IsDestroyed());
}

TEST(AdLifecycle, TheMainMenuCountsRealTimeNotGameTime) {
    AdApp a;
    a.World().GetClock().SetTimeScale(0);
    a.Run(2.1);
    EXPECT_EQ(LoadTimes(a), "Splash 0.0, MainMenu 2.0");
}

// A slow consent form: the first screen moves on by itself (the splash
// screen's timer, its play button) before the manager's 1.5 s are up. The
// manager does not pull the player back to the main menu.
TEST(AdLifecycle, APlayerAlreadyPastTheFirstScreenStaysWhereTheyAre) {
    struct Case {
        const char* what;
        bool consent;  // the answer, after 3 s
    } cases[] = {
        {"consent given: the networks start, the menu is not loaded again", true},
        {"consent refused: no ads, the menu is not loaded again", false},
    };
    for (const Case& c : cases) {
        AdAppOptions options;
        options.ads.consentResult = c.consent;
        options.ads.consentAfter = 3;
        AdApp a(options);
        a.Run(1);
        a.World().LoadScene("MainMenu");
        a.Run(5);
        EXPECT_EQ(LoadTimes(a), "Splash 0.0, MainMenu 1.0") << c.what;
        EXPECT_EQ(AdApp::CountInfo("The main menu is already on its way"), 1) << c.what;
        EXPECT_EQ(a.CountCalls("primary", "MobileAds.Initialize"), c.consent ? 1 : 0) << c.what;
    }
}

TEST(AdLifecycle, WithoutAConsentControllerTheGameGoesOnWithoutAds) {
    AdAppOptions options;
    options.consentController = false;
    AdApp a(options);
    a.Run(2);
    EXPECT_EQ(AdApp::CountError("MobAdsNetwork has no consent controller"), 1);
    EXPECT_EQ(a.CountCalls("primary", "ConsentInformation.Gather"), 0);
    EXPECT_EQ(a.CountCalls("primary", "MobileAds.Initialize"), 0);
    EXPECT_EQ(LoadTimes(a), "Splash 0.0, MainMenu 1.5");
}

TEST(AdLifecycle, RateUsOpensTheStorePageOfThePackage) {
    struct Case {
        const char* packageName;
        const char* url;
    };
    const Case cases[] = {
        {"com.vessik.adventure", "market://details?id=com.vessik.adventure"},
        // nothing after the equals sign
        {"", "market://details?id="},
    };
    for (const Case& c : cases) {
        AdAppOptions options;
        options.edit = [&c](MobAdsNetwork& m) { m.PackageName = c.packageName; };
        AdApp a(options);
        a.Manager().RateUs();
        EXPECT_EQ(a.app->GetPlatform().GetOpenedURLs(), std::vector<std::string>{c.url});
    }
}

}  // namespace
