#pragma once
// CharacterController: the first-person player's body. An upright capsule
// that is moved only by Move (or SimpleMove), never by the physics step. Move
// sweeps the capsule through the static and kinematic colliders: it slides
// along walls, climbs edges up to stepOffset, walks slopes up to slopeLimit
// and keeps skinWidth away from what it touches. Dynamic bodies are pushed
// out of its way by the step; trigger volumes see it enter and leave.
//
//   controller.Move(velocity * dt + Vec3{0, verticalSpeed * dt, 0});
//   if (controller.IsGrounded()) verticalSpeed = 0; else verticalSpeed -= 9.81f * dt;
//
// The capsule's centre is the object's position plus `center` (turned with
// the object); the capsule stays upright, and scale is ignored.

#include <cstdint>

#include "engine/physics/collider.h"

namespace vk {

// What the last Move touched; flags combine.
enum CollisionFlags : uint8_t {
    kCollisionNone = 0,
    kCollisionSides = 1,
    kCollisionAbove = 2,
    kCollisionBelow = 4,
};

class CharacterController : public Collider {
public:
    static void Reflect(TypeBuilder<CharacterController>& t);

    float GetRadius() const { return radius_; }
    void SetRadius(float radius);
    float GetHeight() const { return height_; }
    void SetHeight(float height);
    float GetStepOffset() const { return stepOffset_; }
    void SetStepOffset(float stepOffset) { stepOffset_ = stepOffset < 0 ? 0 : stepOffset; }
    // Degrees from the horizontal; steeper surfaces are walls.
    float GetSlopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees) { slopeLimit_ = Clamp(degrees, 0.0f, 90.0f); }
    float GetSkinWidth() const { return skinWidth_; }
    void SetSkinWidth(float skin) { skinWidth_ = skin < 0.001f ? 0.001f : skin; }

    // Moves by `motion` metres (the caller adds gravity). Returns what it touched.
    CollisionFlags Move(Vec3 motion);
    // Moves at `speed` metres a second over this frame's scaled time, with
    // built-in gravity; the y of `speed` is ignored. Returns IsGrounded().
    bool SimpleMove(Vec3 speed);

    // The last Move ended standing on ground no steeper than slopeLimit.
    bool IsGrounded() const { return grounded_; }
    CollisionFlags GetCollisionFlags() const { return flags_; }
    // The last Move's displacement over the frame's scaled time.
    Vec3 GetVelocity() const { return velocity_; }

    ColliderShape GetShape() const override;

private:
    friend class PhysicsSystem;

    float radius_ = 0.5f;
    float height_ = 2;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45;
    float skinWidth_ = 0.08f;
    bool grounded_ = false;
    CollisionFlags flags_ = kCollisionNone;
    Vec3 velocity_{};
    float fallSpeed_ = 0;  // SimpleMove's
};

}  // namespace vk
