#pragma once
// The game's own ad enumerations: the size of the top banner and the wanted
// visibility of a banner. Scene files name them ("SmartBanner", "Hide").

#include <cstdint>

namespace game {

enum class AdSizes : uint8_t {
    Banner = 0,       // the standard 320 x 50 banner
    SmartBanner = 1,  // the SDK's full-width smart banner
};

enum class BannerStatus : uint8_t {
    Show = 0,
    Hide = 1,
};

// Both enumerations and the ad manager (MobAdsNetwork) in the reflection
// registry.
void RegisterAdTypes();

}  // namespace game
