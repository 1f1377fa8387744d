// The secondary ad network: the fallback for interstitials and rewarded ads,
// with one placement of each. The manager is its initialization, load and
// show listener; its show callbacks keep the full-screen flags right for the
// app-open ad.

#include "game/ads/ad_log.h"
#include "game/ads/mob_ads_network.h"

namespace game {

// The loads do not check the initialization: the SDK answers such a load itself.
void MobAdsNetwork::LoadVantroInterstitial() {
    if (sdk::SecondaryAds* secondary = GetSecondary())
        secondary->Load(InterstitialPlacementId, this);
}

void MobAdsNetwork::LoadVantroRewarded() {
    if (sdk::SecondaryAds* secondary = GetSecondary()) secondary->Load(RewardedPlacementId, this);
}

void MobAdsNetwork::ShowVantroInterstitial() {
    adlog::CatchAll([this] {
        sdk::SecondaryAds* secondary = GetSecondary();
        if (!secondary || !secondary->IsInitialized()) return;
        isAdClosed = true;
        secondary->Show(InterstitialPlacementId, this);
    });
}

void MobAdsNetwork::OnInitializationComplete() {
    LoadVantroInterstitial();
    LoadVantroRewarded();
    adlog::Info("VantroAds OnInitializationComplete");
}

// Not retried: the network stays off for this run.
void MobAdsNetwork::OnInitializationFailed(sdk::SecondaryInitError, const std::string&) {
    adlog::Info("VantroAds OnInitializationFailed");
}

void MobAdsNetwork::OnAdLoaded(const std::string&) {
    adlog::Info("VantroAds OnVantroAdsAdLoaded");
}

void MobAdsNetwork::OnAdFailedToLoad(const std::string&, sdk::SecondaryLoadError,
                                     const std::string&) {
    adlog::Info("VantroAds OnVantroAdsFailedToLoad");
}

// isAdClosed stays as the show request set it.
void MobAdsNetwork::OnShowFailure(const std::string&, sdk::SecondaryShowError, const std::string&) {
    isAdRunning = false;
    adlog::Info("VantroAds OnVantroAdsShowFailure");
}

void MobAdsNetwork::OnShowStart(const std::string&) {
    isAdRunning = true;
    adlog::Info("VantroAds OnVantroAdsShowStart");
}

void MobAdsNetwork::OnShowClick(const std::string&) {
    adlog::Info("VantroAds OnVantroAdsShowClick");
}

// The completion state is not examined: a skipped rewarded show pays out too.
void MobAdsNetwork::OnShowComplete(const std::string& placementId, sdk::ShowCompletionState) {
    if (placementId == InterstitialPlacementId) {
        LoadVantroInterstitial();
    } else if (placementId == RewardedPlacementId) {
        if (successAction) {
            std::function<void()> success = successAction;
            success();
        }
        LoadVantroRewarded();
    }
    isAdRunning = false;
    isAdClosed = true;
    adlog::Info("VantroAds OnVantroAdsShowComplete");
}

}  // namespace game
