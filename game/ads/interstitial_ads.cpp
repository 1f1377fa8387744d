// Three interstitial slots of the primary network, each kept loaded and
// reloaded as soon as its ad closes. ShowInterstitial shows the first ready
// slot, or falls back to the secondary network's interstitial placement.

#include <string>

#include "game/ads/ad_log.h"
#include "game/ads/mob_ads_network.h"

namespace game {

// Slots count from 1, and a number other than 1 or 2 means the third. The reference lets callers
// empty or replace the slot itself.
std::shared_ptr<sdk::InterstitialAd>& MobAdsNetwork::GetInterstitialSlot(int slot) {
    return slot == 1 ? interstitial1 : slot == 2 ? interstitial2 : interstitial3;
}

const std::string& MobAdsNetwork::GetInterstitialUnit(int slot) const {
    return slot == 1 ? Admob_Interstitial1 : slot == 2 ? Admob_Interstitial2 : Admob_Interstitial3;
}

void MobAdsNetwork::RequestInterstitial(int slot) {
    sdk::PrimaryAds* primary = GetPrimary();
    if (!primary) return;
    const std::string unit = GetInterstitialUnit(slot);
    std::shared_ptr<sdk::InterstitialAd>& held = GetInterstitialSlot(slot);
    // Even a ready ad is destroyed before the new load, so the slot stays empty until a load
    // succeeds.
    if (held) {
        held->Destroy();
        held.reset();
    }
    // A second request while one is pending is not prevented: each
    // completion is handled on its own and stores what it brings.
    primary->LoadInterstitialAd(
        unit, CreateAdRequest(),
        [this, slot](std::shared_ptr<sdk::InterstitialAd> ad,
                     std::optional<sdk::LoadAdError> error) {
            OnInterstitialLoaded(slot, std::move(ad), error);
        },
        this);
}

void MobAdsNetwork::OnInterstitialLoaded(int slot, std::shared_ptr<sdk::InterstitialAd> ad,
                                         const std::optional<sdk::LoadAdError>& error) {
    const std::string number = std::to_string(slot);
    // A failure leaves the slot unchanged and starts no retry; a later ShowInterstitial that finds
    // no ready slot requests all three again.
    if (!ad || error) {
        isAdRunning = false;
        adlog::Error("interstitial ad" + number + " failed to load an ad with error : " +
                     (error ? error->ToString() : std::string()));
        return;
    }
    adlog::Info("Interstitial ad" + number + " loaded with response : ");
    GetInterstitialSlot(slot) = ad;
    ad->OnAdFullScreenContentClosed.Add(
        [this, slot] {
            adlog::Info("Interstitial ad" + std::to_string(slot) + " full screen content closed.");
            // Empties this slot and starts its next load.
            RequestInterstitial(slot);
            isAdRunning = false;
            // OnApplicationPause uses this up on the next return from the background and shows no
            // app open ad then.
            isAdClosed = true;
        },
        this);
}

void MobAdsNetwork::ShowInterstitial() {
    adlog::CatchAll([this] {
        for (int slot = 1; slot <= 3; ++slot) {
            // A copy, not a reference: the close handler resets the slot, and this pointer keeps
            // the ad alive through Show.
            std::shared_ptr<sdk::InterstitialAd> ad = GetInterstitialSlot(slot);
            if (ad && ad->CanShowAd()) {
                // The handlers go on before Show so that its opened or failed event finds them.
                // With only slot 2 ready, slot 1 is skipped, slot 2 shows and the return leaves
                // slot 3 untouched.
                CheckinterstitialStatus(ad);
                ad->Show();
                return;
            }
        }
        sdk::SecondaryAds* secondary = GetSecondary();
        if (secondary && secondary->IsInitialized()) {
            // Set before Show, so the return from this ad is not answered with an app open ad.
            isAdClosed = true;
            secondary->Show(InterstitialPlacementId, this);
        } else {
            LoadVantroInterstitial();
        }
        // Reached only when no slot was ready, whether or not the secondary network could show.
        RequestInterstitial1();
        RequestInterstitial2();
        RequestInterstitial3();
    });
}

void MobAdsNetwork::CheckinterstitialStatus(
    const std::shared_ptr<sdk::InterstitialAd>& interstitial) {
    if (!interstitial) return;
    // While isAdRunning is set, OnApplicationPause returns early and leaves isAdClosed as it is.
    interstitial->OnAdFullScreenContentOpened.Add(
        [this] {
            isAdRunning = true;
            adlog::Info("Interstitial opened.");
        },
        this);
    interstitial->OnAdFullScreenContentFailed.Add(
        [this](const sdk::AdError& error) {
            isAdRunning = false;
            adlog::Error("Interstitial failed with error : " + error.ToString());
        },
        this);
}

}  // namespace game
