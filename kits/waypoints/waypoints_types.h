#pragma once

namespace vk {

// WaypointFollower and the demo's WaypointsDemo in the reflection registry.
// Called by RegisterKitTypes.
void RegisterWaypointsTypes();

}  // namespace vk
