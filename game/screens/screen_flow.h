#pragma once
// The steps every menu screen shares: switching a panel, the click of a
// button (only while sound effects are on), the network check and the
// loading text it picks, and the ad manager when there is one.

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

}  // namespace game
