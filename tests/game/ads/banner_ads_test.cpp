// The top and custom banners: wanted visibility, replacement, size and
// position, as screens ask for them.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/game/ads/ad_app.h"

namespace {

using adstest::AdApp;
using adstest::AdAppOptions;
using game::BannerStatus;
using game::MobAdsNetwork;
using sdk::AdPosition;

// Consent refused: nothing is preloaded, so the banners are the screens' alone.
AdAppOptions WithoutPreload() {
    AdAppOptions options;
    options.ads.consentResult = false;
    return options;
}

// Each row acts on a manager without a preload, then compares what the SDK holds with what the
// manager points to. Showing or hiding records a wish that is applied when the view loads, or at
// once if it already has. A request always makes a new view, while showing makes one only if there
// is none. In the expected texts, "absent" covers both a null pointer and a view that was
// destroyed.
TEST(BannerAds, TheWantedVisibilityDecidesWhatALoadedBannerDoes) {
    struct Case {
        const char* what;
        bool fill;
        std::function<void(AdApp&, MobAdsNetwork&)> act;
        const char* top;
        const char* custom;
        int loads;
    };
    const Case cases[] = {
        {"hidden right after it was requested: it arrives hidden", true,
         [](AdApp& a, MobAdsNetwork& m) {
             m.RequestBanner();
             m.HideBanner();
             a.Run(0.5);
         },
         "hidden at top", "absent", 1},
        {"shown before any view exists: one is made and shown when it loads", true,
         [](AdApp& a, MobAdsNetwork& m) {
             m.ShowBanner();
             EXPECT_EQ(a.Banner(m.bannerView), "loading");
             a.Run(0.5);
         },
         "shown at top", "absent", 1},
        {"requested again while wanted: the old goes at once, the new shows where asked", true,
         [](AdApp& a, MobAdsNetwork& m) {
             m.RequestBanner();
             a.Run(0.5);
             // The copy keeps the old view object alive after the manager drops it, so it can
             // still be looked up and found absent, and the new view cannot take its address.
             std::shared_ptr<sdk::BannerView> old = m.bannerView;
             // Position is read when a view is made. The existing view would not move, but the
             // request below builds its replacement at the top right.
             m._bannerPosition = AdPosition::TopRight;
             m.RequestBanner();
             EXPECT_EQ(a.Banner(old), "absent");
             a.Run(0.5);
         },
         "shown at top-right", "absent", 2},
        {"hidden, then shown again: the same view comes back", true,
         [](AdApp& a, MobAdsNetwork& m) {
             m.RequestBanner();
             a.Run(0.5);
             m.HideBanner();
             EXPECT_EQ(a.Banner(m.bannerView), "hidden at top");
             m.ShowBanner();
         },
         "shown at top", "absent", 1},
        {"a custom banner moved after it was made stays where it was", true,
         [](AdApp& a, MobAdsNetwork& m) {
             m.ShowCustomBanner();
             a.Run(0.5);
             // The custom banner exists already, so hiding and showing reuse it and the new
             // position has no effect: still at the top, still 1 load.
             m._customBannerPosition = AdPosition::TopLeft;
             m.HideCustomBanner();
             m.ShowCustomBanner();
         },
         "absent", "shown at top", 1},
        {"the custom banner made after the move goes there; hidden first, it arrives hidden", true,
         [](AdApp& a, MobAdsNetwork& m) {
             m._customBannerPosition = AdPosition::TopLeft;
             // No view exists yet, so this only records the wish and loads nothing. The request
             // that follows keeps the wish, and the one load arrives hidden.
             m.HideCustomBanner();
             m.RequestCustomBanner();
             a.Run(0.5);
         },
         "absent", "hidden at top-left", 1},
        {"removed: the view is forgotten, and showing makes a new one", true,
         [](AdApp& a, MobAdsNetwork& m) {
             m.RequestBanner();
             a.Run(0.5);
             m.RemoveBanner();
             EXPECT_EQ(m.bannerView, nullptr);
             m.ShowBanner();
             a.Run(0.5);
         },
         "shown at top", "absent", 2},
        {"a banner that failed to load stays empty: showing it asks for nothing", false,
         [](AdApp& a, MobAdsNetwork& m) {
             m.RequestBanner();
             a.Run(0.5);
             // The failed view still counts as a view, so showing it starts no load and the count
             // stays 1. Only a new request would replace it.
             m.ShowBanner();
             a.Run(0.5);
         },
         "failed", "absent", 1},
    };
    for (const Case& c : cases) {
        AdAppOptions options = WithoutPreload();
        options.ads.primaryLoads[static_cast<size_t>(sdk::AdKind::Banner)].fill = c.fill;
        AdApp a(options);
        a.Run(2.5);
        MobAdsNetwork& m = a.Manager();
        c.act(a, m);
        EXPECT_EQ(a.Banner(m.bannerView), c.top) << c.what;
        EXPECT_EQ(a.Banner(m.customBannerView), c.custom) << c.what;
        EXPECT_EQ(a.Ads().CountLoads(sdk::AdKind::Banner), c.loads) << c.what;
        // The SDK must hold exactly the views the manager points to. In the row that requests
        // twice there are 2 loads but 1 pointer, so an old view left undestroyed would give 2 here
        // and fail.
        EXPECT_EQ(a.Ads().GetBanners().size(),
                  (m.bannerView ? 1u : 0u) + (m.customBannerView ? 1u : 0u))
            << c.what << ": a replaced view is destroyed";
    }
}

// The type is set as a raw value through the field's name, which lets a row try a number that
// belongs to no enumerator. No time is run after the requests, because the size is fixed when the
// view is made and does not wait for the load.
TEST(BannerAds, TheTopBannerSizeComesFromItsTypeTheCustomOneIsAMediumRectangle) {
    struct Case {
        vk::Value bannerType;
        sdk::AdSize size;
    };
    const Case cases[] = {
        {vk::Value::Enum(0, "Banner"), sdk::AdSize::Banner},
        {vk::Value::Enum(1, "SmartBanner"), sdk::AdSize::SmartBanner},
        // any value other than Banner gives the smart banner
        {vk::Value::Int(7), sdk::AdSize::SmartBanner},
    };
    for (const Case& c : cases) {
        AdAppOptions options = WithoutPreload();
        options.edit = [&c](MobAdsNetwork& m) {
            adstest::SetField(m, "_bannerType", c.bannerType);
        };
        AdApp a(options);
        a.Manager().RequestBanner();
        a.Manager().RequestCustomBanner();
        EXPECT_EQ(a.Ads().FindBanner(a.Manager().bannerView.get())->size, c.size)
            << c.bannerType.ToString();
        EXPECT_EQ(a.Ads().FindBanner(a.Manager().customBannerView.get())->size,
                  sdk::AdSize::MediumRectangle);
    }
}

// The preload makes both banners as the manager's editor values say; the
// wanted visibility lives in the manager and outlasts scene loads.
TEST(BannerAds, ThePreloadMakesBothBannersAndTheirVisibilitySurvivesSceneLoads) {
    AdAppOptions options;
    // Consent gathering ends at 0.5 s, so the network reports and the preload runs at 1.5 s. That
    // leaves a window in which a screen can act before either banner exists.
    options.ads.primaryInitAfter = 1.0;
    options.edit = [](MobAdsNetwork& m) { m._bannerPosition = AdPosition::Bottom; };
    AdApp a(options);
    a.Run(1.0);
    // Before the preload: a screen hides the custom banner that is not made yet.
    a.Manager().HideCustomBanner();
    // Reaches 2.5 s, past the preload at 1.5 s and the main menu load at 2.0 s. Both banners were
    // therefore made under the splash scene and are checked under the next one.
    a.Run(1.5);
    EXPECT_EQ(a.World().GetActiveSceneName(), "MainMenu");
    EXPECT_EQ(a.Banner(a.Manager().bannerView), "shown at bottom");
    // The hide at 1.0 s had no view to act on, so this result shows that the preload respects a
    // wish recorded earlier. The edit above moved only the other banner, and this one stays at its
    // default position.
    EXPECT_EQ(a.Banner(a.Manager().customBannerView), "hidden at top");
    EXPECT_EQ(a.Manager().statusOfCustomBanner, BannerStatus::Hide);
    EXPECT_EQ(a.Ads().FindBanner(a.Manager().bannerView.get())->adUnitId,
              "ca-app-pub-3940256099942544/6300978111");
}

}  // namespace
