/*
 * Makes the ad position enum and the consent controller component known to the engine's reflection
 * registry by name.
 */
#include "sdk/sdk_types.h"

#include "engine/core/reflection.h"
#include "sdk/primary/consent_controller.h"
#include "sdk/primary/primary_ads.h"

namespace sdk {

void RegisterSdkTypes() {
    vk::Registry& registry = vk::Registry::Get();
    // The values are plain numbers rather than enumerators, so a change to AdPosition has to be
    // repeated here.
    registry.Enum<AdPosition>("AdPosition", {{"Top", 0},
                                             {"Bottom", 1},
                                             {"TopLeft", 2},
                                             {"TopRight", 3},
                                             {"BottomLeft", 4},
                                             {"BottomRight", 5},
                                             {"Center", 6}});
    registry.Register<ConsentController>("ConsentController");
}

}  // namespace sdk
