// An SDK that raises errors: the manager's show operations catch them and
// write them to the log; the screen that asked carries on.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "tests/game/ads/ad_app.h"

namespace {

using adstest::AdApp;
using adstest::AdAppOptions;
using game::MobAdsNetwork;

// Checks that an exception thrown inside an SDK call ends as one info line in the log and never
// leaves the manager's operation. Each case starts an app on its working SDKs, swaps in throwing
// ones around a single action on the manager, puts the working ones back and counts the lines
// holding this text. The throwing classes wrap the app's own SDKs and forward the rest. The swap
// has to come after start-up, because the preload goes through the same load calls.
constexpr const char* kBroke = "the SDK broke";

// A banner view that cannot be destroyed.
class BrokenBanner final : public sdk::BannerView {
public:
    void LoadAd(const sdk::AdRequest&) override {}
    void Show() override {}
    void Hide() override {}
    void Destroy() override { throw std::runtime_error(kBroke); }
};

// The app's primary SDK, except that full-screen loads raise an error and
// banner views cannot be destroyed.
class BrokenPrimary final : public sdk::PrimaryAds {
public:
    explicit BrokenPrimary(sdk::PrimaryAds& real) : real_(real) {}
    void SetRaiseAdEventsOnMainThread(bool on) override { real_.SetRaiseAdEventsOnMainThread(on); }
    void Initialize(std::function<void(const sdk::InitializationStatus&)> done,
                    sdk::Owner owner) override {
        real_.Initialize(std::move(done), std::move(owner));
    }
    void RunOnMainThread(std::function<void()> action, sdk::Owner owner) override {
        real_.RunOnMainThread(std::move(action), std::move(owner));
    }
    sdk::ConsentInformation& GetConsentInformation() override {
        return real_.GetConsentInformation();
    }
    std::shared_ptr<sdk::BannerView> CreateBannerView(std::string, sdk::AdSize,
                                                      sdk::AdPosition) override {
        // LoadAd on this view does nothing, so no load event ever answers it. Views made before
        // the swap are still the app's own and can be destroyed without an error.
        return std::make_shared<BrokenBanner>();
    }
    void LoadInterstitialAd(std::string, const sdk::AdRequest&,
                            sdk::LoadCallback<sdk::InterstitialAd>, sdk::Owner) override {
        throw std::runtime_error(kBroke);
    }
    void LoadRewardedAd(std::string, const sdk::AdRequest&, sdk::LoadCallback<sdk::RewardedAd>,
                        sdk::Owner) override {
        throw std::runtime_error(kBroke);
    }
    void LoadAppOpenAd(std::string, const sdk::AdRequest&, sdk::LoadCallback<sdk::AppOpenAd>,
                       sdk::Owner) override {
        throw std::runtime_error(kBroke);
    }

private:
    sdk::PrimaryAds& real_;
};

// The app's secondary SDK, except that a show raises an error.
class BrokenSecondary final : public sdk::SecondaryAds {
public:
    explicit BrokenSecondary(sdk::SecondaryAds& real) : real_(real) {}
    bool IsInitialized() const override { return real_.IsInitialized(); }
    bool IsSupported() const override { return real_.IsSupported(); }
    void Initialize(std::string gameId, bool testMode,
                    sdk::SecondaryInitializationListener* listener) override {
        real_.Initialize(std::move(gameId), testMode, listener);
    }
    void Load(std::string placementId, sdk::SecondaryLoadListener* listener) override {
        // Still forwarded, because an interstitial call that finds no network ready also asks for
        // this placement to load, and an error from here could blur the count of one.
        real_.Load(std::move(placementId), listener);
    }
    void Show(std::string, sdk::SecondaryShowListener*) override {
        throw std::runtime_error(kBroke);
    }

private:
    sdk::SecondaryAds& real_;
};

// Puts the broken SDKs in place of the app's for as long as it lives.
class BrokenServices {
public:
    // Member order matters: real_ is read first and the wrappers are built from what it points to,
    // so services must already be installed. services_ starts as a copy of the whole set, which
    // leaves everything but the two ad SDKs as the app had it.
    BrokenServices()
        : real_(sdk::Services::GetCurrent()),
          primary_(*real_->primary),
          secondary_(*real_->secondary),
          services_(*real_) {
        services_.primary = &primary_;
        services_.secondary = &secondary_;
        sdk::Services::Install(&services_);
    }
    // The destructor body runs before the members are destroyed, so the installed pointer is back
    // on real_ before services_ and the wrappers go.
    ~BrokenServices() { sdk::Services::Install(real_); }

private:
    sdk::Services* real_;
    BrokenPrimary primary_;
    BrokenSecondary secondary_;
    sdk::Services services_;
};

TEST(AdErrors, TheShowOperationsCatchWhatTheSdkRaisesAndLogIt) {
    struct Case {
        const char* what;
        sdk::SecondaryInitOutcome secondary;
        std::function<void(MobAdsNetwork&)> act;
    };
    const Case cases[] = {
        {"an interstitial with no slot ready, reloading the slots",
         sdk::SecondaryInitOutcome::Unsupported, [](MobAdsNetwork& m) { m.ShowInterstitial(); }},
        {"the secondary interstitial", sdk::SecondaryInitOutcome::Ok,
         [](MobAdsNetwork& m) { m.ShowVantroInterstitial(); }},
        {"the secondary fallback of a rewarded ad", sdk::SecondaryInitOutcome::Ok,
         [](MobAdsNetwork& m) { m.ShowRewardedAd([] {}, [] {}); }},
        {"a rewarded ad with neither network, reloading after Fail",
         sdk::SecondaryInitOutcome::Unsupported,
         [](MobAdsNetwork& m) { m.ShowRewardedAd([] {}, [] {}); }},
        {"removing a banner", sdk::SecondaryInitOutcome::Ok,
         [](MobAdsNetwork& m) {
             // A view left by the preload is a working one, so replacing it raises nothing. The
             // new view is a BrokenBanner, and the one error comes from RemoveBanner, which must
             // forget the view although Destroy threw.
             m.RequestBanner();
             m.RemoveBanner();
             EXPECT_EQ(m.bannerView, nullptr);
         }},
    };
    for (const Case& c : cases) {
        AdAppOptions options;
        options.ads.secondaryInit = c.secondary;
        // With no primary ad filled, no interstitial slot is ready and a rewarded request has to
        // turn to the secondary network or fail.
        for (sdk::LoadOutcome& load : options.ads.primaryLoads) load.fill = false;
        AdApp a(options);
        a.Run(2.5);
        {
            BrokenServices broken;
            c.act(a.Manager());
        }
        // One line is expected even where three slots reload: each of those loads would throw, so
        // catching them slot by slot would log 3. The first error ends the whole operation.
        EXPECT_EQ(AdApp::CountInfo(kBroke), 1) << c.what;
        EXPECT_EQ(AdApp::CountError(kBroke), 0) << c.what;
        a.Run(0.5);
    }
}

}  // namespace
