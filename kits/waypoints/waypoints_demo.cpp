#include "kits/waypoints/waypoints_demo.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace vk {

void WaypointsDemo::Reflect(TypeBuilder<WaypointsDemo>& t) {
    t.Field("follower", &WaypointsDemo::follower);
    t.Property("drift", &WaypointsDemo::GetDrift);
    t.Property("isStill", &WaypointsDemo::IsStill);
    t.Method("RemoveFollower", &WaypointsDemo::RemoveFollower);
}

void WaypointsDemo::RemoveFollower() {
    WaypointFollower* f = follower.Get();
    if (!f) return;
    walker_ = ObjectRef(&f->GetGameObject());
    removedAt_ = f->GetTransform().GetPosition();
    Log::Info("waypoints",
              "demo: the follower is removed at waypoint " + std::to_string(f->GetCurrentIndex()));
    GetWorld().Destroy(*f);
}

float WaypointsDemo::GetDrift() const {
    GameObject* walker = walker_.Get();
    return walker ? Distance(walker->GetTransform().GetPosition(), removedAt_) : 0;
}

bool WaypointsDemo::IsStill() const {
    return walker_ && GetDrift() < 0.01f;
}

}  // namespace vk
