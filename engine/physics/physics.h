#pragma once
// Physics queries (engine/physics/README.md); they go to the world's
// PhysicsSystem (physics_system.h), made on first use.
//
//   vk::RaycastHit hit;
//   if (vk::Physics::Raycast(world, eye, forward, hit, 3.0f) && hit.object->CompareTag("Item")) ...
//
// Queries see the transforms as they were at the frame's first query (or at
// Physics::SyncTransforms).

#include <cstdint>

#include "engine/core/layers.h"
#include "engine/core/vector.h"
#include "engine/core/world.h"

namespace vk {

class Collider;
class GameObject;

// Whether a query reports trigger volumes.
enum class QueryTriggers : uint8_t { Collide, Ignore };

struct RaycastHit {
    float distance = 0;  // from the ray's origin, metres
    Vec3 point{};
    Vec3 normal{};  // of the surface hit, unit length
    Collider* collider = nullptr;
    GameObject* object = nullptr;
};

class Physics {
public:
    // The longest ray; "as far as it goes".
    static constexpr float kMaxDistance = 1e5f;

    // The first collider along the ray within maxDistance (the direction
    // need not be unit length), on a layer of layerMask. Colliders the ray
    // starts inside are not reported.
    static bool Raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance = kMaxDistance,
                        LayerMask layerMask = Layers::kDefaultRaycastMask,
                        QueryTriggers triggers = QueryTriggers::Collide);
    static bool Raycast(World& world, Vec3 origin, Vec3 direction, RaycastHit& hit,
                        float maxDistance = kMaxDistance,
                        LayerMask layerMask = Layers::kDefaultRaycastMask,
                        QueryTriggers triggers = QueryTriggers::Collide);

    // Metres a second squared; (0, -9.81, 0) by default.
    static Vec3 GetGravity(World& world);
    static void SetGravity(World& world, Vec3 gravity);
    // Hands transforms moved since the frame's first query to the queries now.
    static void SyncTransforms(World& world);
};

}  // namespace vk
