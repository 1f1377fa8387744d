#pragma once
// The game's advertising manager: one component, made in the splash scene and
// kept through every scene load. At start-up it gathers consent, initializes
// the primary and the secondary ad networks, preloads every kind of ad and
// moves on to the main menu by itself; afterwards the screens ask it, through
// `instance`, for banners, interstitials, rewarded and app-open ads.
//
// The class is split by ad kind: mob_ads_network.cpp (lifecycle, consent,
// initialization, the store page), banner_ads.cpp, interstitial_ads.cpp,
// rewarded_ads.cpp, app_open_ads.cpp and secondary_network.cpp.
//
// Everything runs on the main thread: the primary SDK is asked to raise its
// events there, and the secondary SDK calls its listeners there.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "game/ads/ad_types.h"
#include "sdk/primary/consent_controller.h"
#include "sdk/primary/primary_ads.h"
#include "sdk/secondary/secondary_ads.h"

namespace game {

class MobAdsNetwork final : public vk::Component,
                            public sdk::SecondaryInitializationListener,
                            public sdk::SecondaryLoadListener,
                            public sdk::SecondaryShowListener {
public:
    // The first manager made in this run; a later one removes itself.
    static vk::Ref<MobAdsNetwork> instance;

    // ---- the ads held, in declaration order ----
    std::shared_ptr<sdk::InterstitialAd> interstitial1, interstitial2, interstitial3;
    std::shared_ptr<sdk::BannerView> bannerView;
    std::shared_ptr<sdk::BannerView> customBannerView;
    std::shared_ptr<sdk::RewardedAd> rewardedAd;
    std::shared_ptr<sdk::AppOpenAd> appOpenAd;

    // ---- set on the scene object ----
    std::string PackageName;
    bool TestMode = false;
    std::string VantroIdAndroid;
    std::string RewardedPlacementId = "Rewarded_Android";
    std::string InterstitialPlacementId = "Interstitial_Android";
    // Screens move the banners by writing these before they ask for one.
    sdk::AdPosition _bannerPosition = sdk::AdPosition::Top;
    BannerStatus statusOfBanner = BannerStatus::Show;
    std::string Admob_Banner = "ca-app-pub-3940256099942544/6300978111";
    sdk::AdPosition _customBannerPosition = sdk::AdPosition::Top;
    BannerStatus statusOfCustomBanner = BannerStatus::Show;
    std::string Admob_Custom_Banner = "ca-app-pub-3940256099942544/6300978111";
    std::string Admob_Interstitial1 = "ca-app-pub-3940256099942544/1033173712";
    std::string Admob_Interstitial2 = "ca-app-pub-3940256099942544/1033173712";
    std::string Admob_Interstitial3 = "ca-app-pub-3940256099942544/1033173712";
    std::string Admob_Rewarded = "ca-app-pub-3940256099942544/5224354917";
    bool AppOpenRequired = false;
    std::string AdmobAppOpen = "ca-app-pub-3940256099942544/3419835294";

    // ---- state ----
    // The primary SDK reported its initialization and the preload was asked for.
    bool initialized = false;
    // An interstitial or rewarded ad is on screen.
    bool isAdRunning = false;
    // A full-screen ad was just shown: the next return from the background shows no app-open ad.
    bool isAdClosed = false;
    bool isAppOpenRunning = false;
    bool isRewardedAdLoaded = false;
    // What a rewarded ad runs when it pays out, and when none can be offered.
    std::function<void()> successAction, failAction;

    static void Reflect(vk::TypeBuilder<MobAdsNetwork>& t);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    // ---- lifecycle and consent ----
    void InitializeAds();
    void InitComplete(const sdk::InitializationStatus& initstatus);
    void RateUs();

    // ---- banners ----
    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void RemoveBanner();
    void RequestCustomBanner();
    void ShowCustomBanner();
    void HideCustomBanner();
    std::shared_ptr<sdk::BannerView> GetBannerView() const { return bannerView; }
    std::shared_ptr<sdk::BannerView> GetCustomBannerView() const { return customBannerView; }

    // ---- interstitials ----
    void ShowInterstitial();
    void CheckinterstitialStatus(const std::shared_ptr<sdk::InterstitialAd>& interstitial);

    // ---- rewarded ----
    void CreateAndLoadRewardedAd();
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
    void ShowRewardedAd();
    void ShowVantroRewarded();
    void CheckRewardAdStatus(const std::shared_ptr<sdk::RewardedAd>& rewardedad);

    // ---- app-open ----
    void LoadAppOpenAd();
    void ShowAppOpenAd();

    // ---- the secondary network ----
    void LoadVantroInterstitial();
    void ShowVantroInterstitial();
    void LoadVantroRewarded();

    void OnInitializationComplete() override;
    void OnInitializationFailed(sdk::SecondaryInitError error, const std::string& message) override;
    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, sdk::SecondaryLoadError error,
                          const std::string& message) override;
    void OnShowFailure(const std::string& placementId, sdk::SecondaryShowError error,
                       const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId, sdk::ShowCompletionState state) override;

private:
    // The app's SDKs; null in a world without them (a tool, a fuzzed scene),
    // where every ad operation does nothing.
    static sdk::PrimaryAds* GetPrimary();
    static sdk::SecondaryAds* GetSecondary();
    static sdk::AdRequest CreateAdRequest();

    void InitializeConsentBasedAds();
    void OnConsentGathered(std::optional<std::string> error);
    // Starts one of the two main-menu routines unless one was started already.
    void BeginMainMenuTimer(vk::Routine routine);
    vk::Routine LoadMainMenu();
    vk::Routine LoadSceneWithoutAds();
    void LoadMainMenuOnce();

    void BannerAdLoaded();
    void CustomBannerAdLoaded();

    // Slots are numbered 1 to 3.
    void RequestInterstitial(int slot);
    void RequestInterstitial1() { RequestInterstitial(1); }
    void RequestInterstitial2() { RequestInterstitial(2); }
    void RequestInterstitial3() { RequestInterstitial(3); }
    std::shared_ptr<sdk::InterstitialAd>& GetInterstitialSlot(int slot);
    const std::string& GetInterstitialUnit(int slot) const;
    void OnInterstitialLoaded(int slot, std::shared_ptr<sdk::InterstitialAd> ad,
                              const std::optional<sdk::LoadAdError>& error);

    void OnRewardedLoaded(std::shared_ptr<sdk::RewardedAd> ad,
                          const std::optional<sdk::LoadAdError>& error);

    void OnAppOpenLoaded(std::shared_ptr<sdk::AppOpenAd> ad,
                         const std::optional<sdk::LoadAdError>& error);
    void RegisterEventHandlers(const std::shared_ptr<sdk::AppOpenAd>& ad);

    vk::Ref<sdk::ConsentController> _consentController;
    std::string _gameId;
    AdSizes _bannerType = AdSizes::Banner;

    // The networks are initialized once a run, and the main menu is loaded
    // once, however often consent says that ads may be requested.
    bool adsInitializeAsked_ = false;
    bool mainMenuTimerStarted_ = false;
    // Scene loads when the manager started: one more means the flow moved on.
    int loadsAtStart_ = 0;
};

}  // namespace game
