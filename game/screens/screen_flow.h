#pragma once
// The steps every menu screen shares: switching a panel, the click of a
// button (only while sound effects are on), the network check and the
// loading text it picks, the ad manager when there is one, and the switch
// between its two banners.

#include "engine/audio/audio_source.h"
#include "engine/core/ref.h"
#include "game/ads/mob_ads_network.h"

namespace game {

// A missing panel is skipped.
void SetActive(const vk::ObjectRef& object, bool active);
// Plays the click when Data SFX is 0 (on).
void PlayClick(const vk::Ref<vk::AudioSource>& buttonSound);
// Any reachability counts, carrier data or a local network.
bool IsOnline();
// Online shows the ad notice and hides the plain text; offline the reverse.
void ShowLoadingText(const vk::ObjectRef& loadingAdtext, const vk::ObjectRef& loadingtext);
// The ad manager of this run, or null when there is none.
MobAdsNetwork* GetAds();

// The banner switches of the menu screens, skipped without an ad manager.
// Each keeps its two calls in this order: the SDK sees them so, and traces
// and tests check the calls and their order.
// A panel (loading, settings, privacy) covers the screen: HideBanner, then
// ShowCustomBanner.
void ShowCustomBannerOverPanel();
// The screen itself again: ShowBanner, then HideCustomBanner.
void ShowTopBannerOverScreen();

}  // namespace game
