/*
 * Registers both ad enums, then the manager whose reflected fields use them; its Reflect also
 * calls this function.
 */
#include "game/ads/ad_types.h"

#include "engine/core/reflection.h"
#include "game/ads/mob_ads_network.h"

namespace game {

void RegisterAdTypes() {
    vk::Registry& registry = vk::Registry::Get();
    registry.Enum<AdSizes>("AdSizes", {{"Banner", 0}, {"SmartBanner", 1}});
    registry.Enum<BannerStatus>("BannerStatus", {{"Show", 0}, {"Hide", 1}});
    registry.Register<MobAdsNetwork>("MobAdsNetwork");
}

}  // namespace game
