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

    // Destroys the follower, which goes at the end of the frame; the agent
    // still walks in that frame. Where the walker stands after it is noted
    // in that frame's LateUpdate, after the agents moved.
    void RemoveFollower();
    // The waypoint the walker heads for; -1 once its follower is gone.
    int GetWalkerIndex() const;
    // Metres the walker moved since the follower was removed; 0 before.
    float GetDrift() const;
    // Removed, and within 1 cm of where it was.
    bool IsStill() const;

    void LateUpdate() override;

private:
    ObjectRef walker_;
    Vec3 removedAt_{};
    bool noted_ = false;
};

}  // namespace vk
