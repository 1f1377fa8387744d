// The rewarded ad: one primary ad kept loaded and offered with what to run
// when the player earns the reward and what to run when none can be offered;
// the secondary network's rewarded placement stands in when the primary has
// none.

#include "game/ads/ad_log.h"
#include "game/ads/mob_ads_network.h"

namespace game {

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    sdk::PrimaryAds* primary = GetPrimary();
    if (!primary) return;
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    primary->LoadRewardedAd(
        Admob_Rewarded, CreateAdRequest(),
        [this](std::shared_ptr<sdk::RewardedAd> ad, std::optional<sdk::LoadAdError> error) {
            OnRewardedLoaded(std::move(ad), error);
        },
        this);
}

void MobAdsNetwork::OnRewardedLoaded(std::shared_ptr<sdk::RewardedAd> ad,
                                     const std::optional<sdk::LoadAdError>& error) {
    if (ad && !error) {
        adlog::Info("Rewarded ad loaded with response : ");
        rewardedAd = ad;
        isRewardedAdLoaded = true;
        ad->OnAdFullScreenContentClosed.Add(
            [this] {
                CreateAndLoadRewardedAd();
                adlog::Info("Rewarded ad full screen content closed.");
                isAdRunning = false;
                isAdClosed = true;
            },
            this);
        return;
    }
    isAdRunning = false;
    adlog::Error("Rewarded ad failed to load an ad with error : " +
                 (error ? error->ToString() : std::string()));
    isRewardedAdLoaded = false;
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
    successAction = std::move(Success);
    failAction = std::move(Fail);
    adlog::CatchAll([this] {
        // Still true between a close and the next load's completion: then the
        // ad is gone and nothing is offered.
        if (isRewardedAdLoaded) {
            std::shared_ptr<sdk::RewardedAd> ad = rewardedAd;
            if (!ad) return;
            CheckRewardAdStatus(ad);
            if (!ad->CanShowAd()) return;
            // The callback stored when the reward comes is the one that runs.
            vk::Ref<MobAdsNetwork> self(this);
            ad->Show([self](const sdk::Reward&) {
                if (self && self->successAction) {
                    std::function<void()> success = self->successAction;
                    success();
                }
            });
            return;
        }
        sdk::SecondaryAds* secondary = GetSecondary();
        if (secondary && secondary->IsInitialized()) {
            isAdClosed = true;
            secondary->Show(RewardedPlacementId, this);
            return;
        }
        if (failAction) {
            std::function<void()> fail = failAction;
            fail();
        }
        CreateAndLoadRewardedAd();
    });
}

void MobAdsNetwork::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->CanShowAd())
        rewardedAd->Show([](const sdk::Reward&) {});
    else
        CreateAndLoadRewardedAd();
}

// Despite the name it offers the primary network's ad first.
void MobAdsNetwork::ShowVantroRewarded() {
    ShowRewardedAd(successAction, failAction);
}

void MobAdsNetwork::CheckRewardAdStatus(const std::shared_ptr<sdk::RewardedAd>& rewardedad) {
    if (!rewardedad) return;
    rewardedad->OnAdFullScreenContentOpened.Add(
        [this] {
            isAdRunning = true;
            adlog::Info("Rewarded opened.");
        },
        this);
    rewardedad->OnAdFullScreenContentFailed.Add(
        [this](const sdk::AdError& error) {
            isAdRunning = false;
            adlog::Error("Rewarded failed  with error : " + error.ToString());
        },
        this);
}

}  // namespace game
