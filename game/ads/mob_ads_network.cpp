// The ad manager's lifecycle: registration as the one instance, consent,
// initialization of both networks, the preload, the timed load of the main
// menu and the store page.

#include "game/ads/mob_ads_network.h"

#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "game/ads/ad_log.h"
#include "sdk/services.h"

namespace game {

vk::Ref<MobAdsNetwork> MobAdsNetwork::instance;

void MobAdsNetwork::Reflect(vk::TypeBuilder<MobAdsNetwork>& t) {
    RegisterAdTypes();
    // The banner views read as opaque values so that play scripts can find them.
    t.Property("bannerView", &MobAdsNetwork::GetBannerView)
        .Property("customBannerView", &MobAdsNetwork::GetCustomBannerView)
        .Field("_consentController", &MobAdsNetwork::_consentController)
        .Field("PackageName", &MobAdsNetwork::PackageName)
        .Field("TestMode", &MobAdsNetwork::TestMode)
        .Field("VantroIdAndroid", &MobAdsNetwork::VantroIdAndroid)
        .Field("_gameId", &MobAdsNetwork::_gameId)
        .Field("RewardedPlacementId", &MobAdsNetwork::RewardedPlacementId)
        .Field("InterstitialPlacementId", &MobAdsNetwork::InterstitialPlacementId)
        .Field("_bannerType", &MobAdsNetwork::_bannerType)
        .Field("_bannerPosition", &MobAdsNetwork::_bannerPosition)
        .Field("statusOfBanner", &MobAdsNetwork::statusOfBanner)
        .Field("Admob_Banner", &MobAdsNetwork::Admob_Banner)
        .Field("_customBannerPosition", &MobAdsNetwork::_customBannerPosition)
        .Field("statusOfCustomBanner", &MobAdsNetwork::statusOfCustomBanner)
        .Field("Admob_Custom_Banner", &MobAdsNetwork::Admob_Custom_Banner)
        .Field("Admob_Interstitial1", &MobAdsNetwork::Admob_Interstitial1)
        .Field("Admob_Interstitial2", &MobAdsNetwork::Admob_Interstitial2)
        .Field("Admob_Interstitial3", &MobAdsNetwork::Admob_Interstitial3)
        .Field("Admob_Rewarded", &MobAdsNetwork::Admob_Rewarded)
        .Field("AppOpenRequired", &MobAdsNetwork::AppOpenRequired)
        .Field("AdmobAppOpen", &MobAdsNetwork::AdmobAppOpen)
        .Field("initialized", &MobAdsNetwork::initialized)
        .Field("isAdRunning", &MobAdsNetwork::isAdRunning)
        .Field("isAdClosed", &MobAdsNetwork::isAdClosed)
        .Field("isAppOpenRunning", &MobAdsNetwork::isAppOpenRunning)
        .Field("isRewardedAdLoaded", &MobAdsNetwork::isRewardedAdLoaded)
        .StaticField("instance", &MobAdsNetwork::instance)
        .ResetStatics([] { instance = nullptr; })
        .Method("InitializeAds", &MobAdsNetwork::InitializeAds)
        .Method("RateUs", &MobAdsNetwork::RateUs)
        .Method("RequestBanner", &MobAdsNetwork::RequestBanner)
        .Method("ShowBanner", &MobAdsNetwork::ShowBanner)
        .Method("HideBanner", &MobAdsNetwork::HideBanner)
        .Method("RemoveBanner", &MobAdsNetwork::RemoveBanner)
        .Method("RequestCustomBanner", &MobAdsNetwork::RequestCustomBanner)
        .Method("ShowCustomBanner", &MobAdsNetwork::ShowCustomBanner)
        .Method("HideCustomBanner", &MobAdsNetwork::HideCustomBanner)
        .Method("ShowInterstitial", &MobAdsNetwork::ShowInterstitial)
        .Method("CreateAndLoadRewardedAd", &MobAdsNetwork::CreateAndLoadRewardedAd)
        .Method("ShowRewardedAd",
                static_cast<void (MobAdsNetwork::*)()>(&MobAdsNetwork::ShowRewardedAd))
        .Method("ShowVantroRewarded", &MobAdsNetwork::ShowVantroRewarded)
        .Method("LoadAppOpenAd", &MobAdsNetwork::LoadAppOpenAd)
        .Method("ShowAppOpenAd", &MobAdsNetwork::ShowAppOpenAd)
        .Method("LoadVantroInterstitial", &MobAdsNetwork::LoadVantroInterstitial)
        .Method("ShowVantroInterstitial", &MobAdsNetwork::ShowVantroInterstitial)
        .Method("LoadVantroRewarded", &MobAdsNetwork::LoadVantroRewarded);
}

sdk::PrimaryAds* MobAdsNetwork::GetPrimary() {
    sdk::Services* services = sdk::Services::GetCurrent();
    return services ? services->primary : nullptr;
}

sdk::SecondaryAds* MobAdsNetwork::GetSecondary() {
    sdk::Services* services = sdk::Services::GetCurrent();
    return services ? services->secondary : nullptr;
}

// Every load asks with a fresh default request: no keywords, targeting or extras.
sdk::AdRequest MobAdsNetwork::CreateAdRequest() {
    return sdk::AdRequest{};
}

void MobAdsNetwork::Awake() {
    GetWorld().DontDestroyOnLoad(GetGameObject());
    // A scene loaded again brings its manager again: the first one stays.
    if (instance) {
        GetWorld().Destroy(GetGameObject());
        return;
    }
    instance = this;
    // Ad events come on the main thread from the start, so that banners and
    // interstitials the screens ask for while ads are off are handled there
    // too, and not only once the networks are initialized.
    if (sdk::PrimaryAds* primary = GetPrimary()) primary->SetRaiseAdEventsOnMainThread(true);
}

void MobAdsNetwork::Start() {
    loadsAtStart_ = GetWorld().GetLoadCount();
    InitializeConsentBasedAds();
}

void MobAdsNetwork::InitializeConsentBasedAds() {
    sdk::ConsentController* consent = _consentController.Get();
    if (!consent) {
        adlog::Error("MobAdsNetwork has no consent controller: no ads in this run");
        BeginMainMenuTimer(LoadSceneWithoutAds());
        return;
    }
    if (consent->CanRequestAds()) InitializeAds();
    consent->GatherConsent(
        [this](std::optional<std::string> error) { OnConsentGathered(std::move(error)); }, this);
}

void MobAdsNetwork::OnConsentGathered(std::optional<std::string> error) {
    if (error) {
        adlog::Error("Failed to gather consent with error: " + *error);
        if (vk::App* app = vk::App::GetCurrent()) app->GetPrefs().SetInt("Consent", 0);
    } else {
        adlog::Info("Google Mobile Ads consent updated.");
    }
    sdk::ConsentController* consent = _consentController.Get();
    if (consent && consent->CanRequestAds())
        InitializeAds();
    else
        BeginMainMenuTimer(LoadSceneWithoutAds());
}

void MobAdsNetwork::InitializeAds() {
    // Consent that allowed ads at start-up allows them again when gathering
    // ends: a second round would initialize the network again, request every
    // ad twice and load the main menu again under the player's finger.
    sdk::PrimaryAds* primary = GetPrimary();
    sdk::SecondaryAds* secondary = GetSecondary();
    if (adsInitializeAsked_ || !primary || !secondary) return;
    adsInitializeAsked_ = true;
    primary->SetRaiseAdEventsOnMainThread(true);
    primary->Initialize([this](const sdk::InitializationStatus& status) { InitComplete(status); },
                        this);
    _gameId = VantroIdAndroid;
    if (!secondary->IsInitialized() && secondary->IsSupported())
        secondary->Initialize(_gameId, TestMode, this);
    BeginMainMenuTimer(LoadMainMenu());
}

void MobAdsNetwork::InitComplete(const sdk::InitializationStatus& /*initstatus*/) {
    // The status is not examined: whatever the adapters say, the preload runs.
    sdk::PrimaryAds* primary = GetPrimary();
    if (!primary) return;
    primary->RunOnMainThread(
        [this] {
            initialized = true;
            RequestBanner();
            RequestCustomBanner();
            RequestInterstitial1();
            RequestInterstitial2();
            RequestInterstitial3();
            CreateAndLoadRewardedAd();
            LoadAppOpenAd();
        },
        this);
}

void MobAdsNetwork::BeginMainMenuTimer(vk::Routine routine) {
    if (mainMenuTimerStarted_) return;
    mainMenuTimerStarted_ = true;
    StartRoutine(std::move(routine));
}

// Real time: a paused game (time scale 0) does not hold the main menu back.
vk::Routine MobAdsNetwork::LoadMainMenu() {
    co_await vk::WaitForSecondsRealtime(1.5);
    LoadMainMenuOnce();
}

vk::Routine MobAdsNetwork::LoadSceneWithoutAds() {
    co_await vk::WaitForSecondsRealtime(1.5);
    LoadMainMenuOnce();
}

void MobAdsNetwork::LoadMainMenuOnce() {
    // The main menu follows the first screen once. When the player is past it
    // already (the splash screen's own timer or its play button came first, a
    // slow consent form), loading it again would pull the menu, or the screen
    // the player has gone on to, away under their finger.
    if (GetWorld().GetLoadCount() != loadsAtStart_) {
        adlog::Info("The main menu is already on its way: the player stays where they are.");
        return;
    }
    GetWorld().LoadScene("MainMenu");
}

void MobAdsNetwork::RateUs() {
    if (vk::App* app = vk::App::GetCurrent())
        app->GetPlatform().OpenURL("market://details?id=" + PackageName);
}

}  // namespace game
