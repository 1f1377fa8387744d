/*
 * Checks that a walker stays put once its follower is destroyed. RemoveFollower remembers the
 * walker, LateUpdate notes its position once, and GetDrift and IsStill measure against that note.
 */
#include "kits/waypoints/waypoints_demo.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace vk {

void WaypointsDemo::Reflect(TypeBuilder<WaypointsDemo>& t) {
    t.Field("follower", &WaypointsDemo::follower);
    t.Property("walkerIndex", &WaypointsDemo::GetWalkerIndex);
    t.Property("drift", &WaypointsDemo::GetDrift);
    t.Property("isStill", &WaypointsDemo::IsStill);
    t.Method("RemoveFollower", &WaypointsDemo::RemoveFollower);
}

void WaypointsDemo::RemoveFollower() {
    WaypointFollower* f = follower.Get();
    if (!f) return;
    // Kept apart from the follower reference, which cannot lead to the walker once the follower is
    // gone.
    walker_ = ObjectRef(&f->GetGameObject());
    Log::Info("waypoints",
              "demo: the follower is removed at waypoint " + std::to_string(f->GetCurrentIndex()));
    GetWorld().Destroy(*f);
}

int WaypointsDemo::GetWalkerIndex() const {
    const WaypointFollower* f = follower.Get();
    return f ? f->GetCurrentIndex() : -1;
}

void WaypointsDemo::LateUpdate() {
    GameObject* walker = walker_.Get();
    // Noting the position again each frame would keep the drift at zero.
    if (noted_ || !walker) return;
    removedAt_ = walker->GetTransform().GetPosition();
    noted_ = true;
}

float WaypointsDemo::GetDrift() const {
    GameObject* walker = walker_.Get();
    return noted_ && walker ? Distance(walker->GetTransform().GetPosition(), removedAt_) : 0;
}

bool WaypointsDemo::IsStill() const {
    // walker_ is tested here because GetDrift also gives 0 for a walker that is gone, which would
    // pass as still.
    return noted_ && walker_ && GetDrift() < 0.01f;
}

}  // namespace vk
