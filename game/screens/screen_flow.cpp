/*
 * Small stateless steps for the menu screens, each looking up the platform or the ad manager
 * afresh when it runs. Missing objects, sounds and ad managers are passed over, so a screen can
 * call these without checking first.
 */
#include "game/screens/screen_flow.h"

#include "engine/platform/app.h"
#include "game/progress/data.h"

namespace game {

void SetActive(const vk::ObjectRef& object, bool active) {
    if (object) object->SetActive(active);
}

void PlayClick(const vk::Ref<vk::AudioSource>& buttonSound) {
    if (Data::GetSFX() == 0 && buttonSound) buttonSound->Play();
}

bool IsOnline() {
    return vk::App::Get().GetPlatform().GetReachability() != vk::NetworkReachability::NotReachable;
}

void ShowLoadingText(const vk::ObjectRef& loadingAdtext, const vk::ObjectRef& loadingtext) {
    // Read once, so that the two texts get opposite states even if the network changes between the
    // calls.
    const bool online = IsOnline();
    SetActive(loadingAdtext, online);
    SetActive(loadingtext, !online);
}

MobAdsNetwork* GetAds() {
    return MobAdsNetwork::instance.Get();
}

void ShowCustomBannerOverPanel() {
    if (MobAdsNetwork* ads = GetAds()) {
        ads->HideBanner();
        ads->ShowCustomBanner();
    }
}

void ShowTopBannerOverScreen() {
    if (MobAdsNetwork* ads = GetAds()) {
        ads->ShowBanner();
        ads->HideCustomBanner();
    }
}

}  // namespace game
