#include "kits/kit_types.h"

#include "kits/fps/fps_interaction_types.h"
#include "kits/fps/fps_types.h"
#include "kits/minimap/minimap_types.h"
#include "kits/touch/touch_types.h"
#include "kits/waypoints/waypoints_types.h"

namespace vk {

// One line a kit, in the order of kits/README.md's table.
void RegisterKitTypes() {
    RegisterFpsTypes();
    RegisterFpsInteractionTypes();
    RegisterTouchTypes();
    RegisterMinimapTypes();
    RegisterWaypointsTypes();
}

}  // namespace vk
