#pragma once
// Physics queries, and the physics system that each world makes for itself
// on first use (engine/physics/README.md).
//
//   vk::RaycastHit hit;
//   if (vk::Physics::Raycast(world, eye, forward, hit, 3.0f) && hit.object->CompareTag("Item")) ...
//
// The step: at every fixed step of the world (Clock::GetFixedDeltaTime() of
// scaled game time, after the components' FixedUpdate) the system takes the
// colliders' poses from their transforms, advances the simulation by that
// step, writes the dynamic bodies' poses back to their transforms, then
// delivers the trigger events of the step. Queries see the transforms as they
// were at the frame's first query (or at Physics::SyncTransforms).

#include <cstdint>
#include <memory>

#include "engine/core/layers.h"
#include "engine/core/vector.h"
#include "engine/core/world.h"

namespace vk {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;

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
                        uint32_t layerMask = Layers::kDefaultRaycastMask,
                        QueryTriggers triggers = QueryTriggers::Collide);
    static bool Raycast(World& world, Vec3 origin, Vec3 direction, RaycastHit& hit,
                        float maxDistance = kMaxDistance,
                        uint32_t layerMask = Layers::kDefaultRaycastMask,
                        QueryTriggers triggers = QueryTriggers::Collide);

    // Metres a second squared; (0, -9.81, 0) by default.
    static Vec3 GetGravity(World& world);
    static void SetGravity(World& world, Vec3 gravity);
    // Hands transforms moved since the frame's first query to the queries now.
    static void SyncTransforms(World& world);
};

class PhysicsSystem : public WorldSystem {
public:
    explicit PhysicsSystem(World& world);
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;
    ~PhysicsSystem() override;

    void FixedStep(World& world, float dt) override;

    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance,
                 uint32_t layerMask, QueryTriggers triggers);
    Vec3 GetGravity() const;
    void SetGravity(Vec3 gravity);
    void SyncTransforms();
    // Objects in the simulation (bodies, static colliders, triggers): for tests.
    int GetObjectCount() const;

    // The Bullet side; defined in physics_internal.h.
    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ShapeChanged(Collider& collider);
    void AddRigidbody(Rigidbody& body);
    void RemoveRigidbody(Rigidbody& body);
    void BodyChanged(Rigidbody& body);
    Vec3 GetVelocity(const Rigidbody& body, bool angular) const;
    void SetVelocity(Rigidbody& body, Vec3 velocity, bool angular);
    void AddForce(Rigidbody& body, Vec3 force, int mode);
    bool IsSleeping(const Rigidbody& body) const;
    void WakeUp(Rigidbody& body);
    // Defined in character_controller.cpp; returns CollisionFlags.
    uint8_t MoveCharacter(CharacterController& controller, Vec3 motion);

    std::unique_ptr<Impl> impl_;
};

}  // namespace vk
