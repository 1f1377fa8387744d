/*
 * Enters the waypoint kit's components in the registry, each under the name given as a string
 * here.
 */
#include "kits/waypoints/waypoints_types.h"

#include "engine/core/reflection.h"
#include "kits/waypoints/waypoint_follower.h"
#include "kits/waypoints/waypoints_demo.h"

namespace vk {

void RegisterWaypointsTypes() {
    Registry& r = Registry::Get();
    r.Register<WaypointFollower>("WaypointFollower");
    r.Register<WaypointsDemo>("WaypointsDemo");
}

}  // namespace vk
