// The top and the custom banner. Screens only say which banner they want
// visible; the wanted visibility lives here, so a banner that finishes
// loading after a screen hid it stays hidden, and one wanted visible shows
// as soon as it has loaded.

#include "game/ads/ad_log.h"
#include "game/ads/mob_ads_network.h"

namespace game {

void MobAdsNetwork::RequestBanner() {
    sdk::PrimaryAds* primary = GetPrimary();
    if (!primary) return;
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
    // Size and position count only here, when the view is made.
    const sdk::AdSize size =
        _bannerType == AdSizes::Banner ? sdk::AdSize::Banner : sdk::AdSize::SmartBanner;
    bannerView = primary->CreateBannerView(Admob_Banner, size, _bannerPosition);
    bannerView->OnBannerAdLoaded.Add([this] { BannerAdLoaded(); }, this);
    bannerView->LoadAd(CreateAdRequest());
}

void MobAdsNetwork::BannerAdLoaded() {
    if (statusOfBanner == BannerStatus::Hide) {
        if (bannerView) bannerView->Hide();
    } else {
        ShowBanner();
    }
}

void MobAdsNetwork::ShowBanner() {
    statusOfBanner = BannerStatus::Show;
    if (bannerView)
        bannerView->Show();
    else
        RequestBanner();
}

void MobAdsNetwork::HideBanner() {
    statusOfBanner = BannerStatus::Hide;
    if (bannerView) bannerView->Hide();
}

// The view is forgotten too, so that a later ShowBanner makes a new one
// instead of showing a destroyed view.
void MobAdsNetwork::RemoveBanner() {
    adlog::CatchAll([this] {
        if (!bannerView) return;
        std::shared_ptr<sdk::BannerView> view = std::move(bannerView);
        view->Destroy();
    });
}

void MobAdsNetwork::RequestCustomBanner() {
    sdk::PrimaryAds* primary = GetPrimary();
    if (!primary) return;
    if (customBannerView) {
        customBannerView->Destroy();
        customBannerView.reset();
    }
    customBannerView = primary->CreateBannerView(Admob_Custom_Banner, sdk::AdSize::MediumRectangle,
                                                 _customBannerPosition);
    customBannerView->OnBannerAdLoaded.Add([this] { CustomBannerAdLoaded(); }, this);
    customBannerView->LoadAd(CreateAdRequest());
}

void MobAdsNetwork::CustomBannerAdLoaded() {
    if (statusOfCustomBanner == BannerStatus::Hide) {
        if (customBannerView) customBannerView->Hide();
    } else {
        ShowCustomBanner();
    }
}

void MobAdsNetwork::ShowCustomBanner() {
    statusOfCustomBanner = BannerStatus::Show;
    if (customBannerView)
        customBannerView->Show();
    else
        RequestCustomBanner();
}

void MobAdsNetwork::HideCustomBanner() {
    statusOfCustomBanner = BannerStatus::Hide;
    if (customBannerView) customBannerView->Hide();
}

}  // namespace game
