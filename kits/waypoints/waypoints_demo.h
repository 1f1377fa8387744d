#pragma once
// WaypointsDemo: the demo scene's button removes the walker's follower; then
// it watches the walker stand where it stood (assets/demo/waypoints-demo.json).

#include "engine/core/reflection.h"
#include "engine/core/vector.h"
#include "kits/waypoints/waypoint_follower.h"

namespace vk {

class WaypointsDemo : public Component {
public:
    Ref<WaypointFollower> follower;

    static void Reflect(TypeBuilder<WaypointsDemo>& t);

    // Destroys the follower (at the end of the frame) and notes where its object is.
    void RemoveFollower();
    // Metres the walker moved since the follower was removed; 0 before.
    float GetDrift() const;
    // Removed, and within 1 cm of where it was.
    bool IsStill() const;

private:
    ObjectRef walker_;
    Vec3 removedAt_{};
};

}  // namespace vk
