#include "kits/kit_types.h"

#include "kits/waypoints/waypoints_types.h"

namespace vk {

// One line a kit, in the order of kits/README.md's table.
void RegisterKitTypes() {
    RegisterWaypointsTypes();
}

}  // namespace vk
