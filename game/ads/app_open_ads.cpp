// The app-open ad: with AppOpenRequired on, each return from the background
// shows one, except right after another full-screen ad. One is kept loaded
// and reloaded after every close.

#include <string>

#include "game/ads/ad_log.h"
#include "game/ads/mob_ads_network.h"

namespace game {

void MobAdsNetwork::LoadAppOpenAd() {
    sdk::PrimaryAds* primary = GetPrimary();
    if (!primary) return;
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    adlog::Info("Loading the app open ad.");
    primary->LoadAppOpenAd(
        AdmobAppOpen, CreateAdRequest(),
        [this](std::shared_ptr<sdk::AppOpenAd> ad, std::optional<sdk::LoadAdError> error) {
            OnAppOpenLoaded(std::move(ad), error);
        },
        this);
}

// A failed load is not retried: the next comes with a close or a new preload.
void MobAdsNetwork::OnAppOpenLoaded(std::shared_ptr<sdk::AppOpenAd> ad,
                                    const std::optional<sdk::LoadAdError>& error) {
    if (!ad || error) {
        adlog::Error("app open ad failed to load an ad with error : " +
                     (error ? error->ToString() : std::string()));
        return;
    }
    adlog::Info("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
    appOpenAd = ad;
    RegisterEventHandlers(ad);
}

void MobAdsNetwork::RegisterEventHandlers(const std::shared_ptr<sdk::AppOpenAd>& ad) {
    ad->OnAdPaid.Add(
        [](const sdk::AdValue& value) {
            adlog::Info("App open ad paid " + std::to_string(value.valueMicros) + " " +
                        value.currencyCode + ".");
        },
        this);
    ad->OnAdImpressionRecorded.Add([] { adlog::Info("App open ad recorded an impression."); },
                                   this);
    ad->OnAdClicked.Add([] { adlog::Info("App open ad was clicked."); }, this);
    ad->OnAdFullScreenContentOpened.Add(
        [this] {
            isAppOpenRunning = true;
            adlog::Info("App open ad full screen content opened.");
        },
        this);
    ad->OnAdFullScreenContentClosed.Add(
        [this] {
            isAppOpenRunning = false;
            adlog::Info("App open ad full screen content closed.");
            LoadAppOpenAd();
        },
        this);
    // The ad stays as it is: later returns offer it again while the SDK says it can be shown.
    ad->OnAdFullScreenContentFailed.Add(
        [](const sdk::AdError& error) {
            adlog::Error("App open ad failed to open full screen content with error : " +
                         error.ToString());
        },
        this);
}

void MobAdsNetwork::ShowAppOpenAd() {
    if (appOpenAd && appOpenAd->CanShowAd()) {
        adlog::Info("Showing app open ad.");
        appOpenAd->Show();
    } else {
        adlog::Info("App open ad is not ready yet.");
    }
}

void MobAdsNetwork::OnApplicationPause(bool paused) {
    if (!AppOpenRequired || paused || isAdRunning) return;
    // Coming back from an interstitial or rewarded ad: this return is theirs.
    if (isAdClosed) {
        isAdClosed = false;
        return;
    }
    if (isAppOpenRunning) return;
    ShowAppOpenAd();
}

}  // namespace game
