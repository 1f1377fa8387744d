#pragma once
// The physics system each world makes for itself on first use
// (World::GetSystem<PhysicsSystem>()); the queries in physics.h go to it.
//
// The step: at every fixed step of the world (Clock::GetFixedDeltaTime() of
// scaled game time, after the components' FixedUpdate) the system takes the
// colliders' poses from their transforms, advances the simulation by that
// step, writes the dynamic bodies' poses back to their transforms, then
// delivers the trigger events of the step.

#include <cstdint>
#include <memory>

#include "engine/core/layers.h"
#include "engine/core/vector.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace vk {

class CharacterController;
class Collider;
class Rigidbody;
enum class ForceMode : uint8_t;

class PhysicsSystem : public WorldSystem {
public:
    explicit PhysicsSystem(World& world);
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;
    ~PhysicsSystem() override;

    void FixedStep(World& world, float dt) override;

    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance,
                 LayerMask layerMask, QueryTriggers triggers);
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
    void AddForce(Rigidbody& body, Vec3 force, ForceMode mode);
    bool IsSleeping(const Rigidbody& body) const;
    void WakeUp(Rigidbody& body);
    // Defined in character_controller.cpp; returns CollisionFlags.
    uint8_t MoveCharacter(CharacterController& controller, Vec3 motion);

    std::unique_ptr<Impl> impl_;
};

}  // namespace vk
