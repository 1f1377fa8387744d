#pragma once
// Rigidbody: makes its object's colliders one moving body. A dynamic body is
// moved by the physics step (gravity, velocity, contacts) and writes its pose
// back to the transform after each step; a kinematic one is never moved by
// physics and follows its transform, pushing dynamic bodies out of its way.
// Switching isKinematic on takes effect before the next step: the body stops
// where it is. A body without colliders still moves by gravity and velocity.
//
// Units: kilograms, metres, seconds; angular velocity in radians a second.

#include <cstdint>

#include "engine/core/reflection.h"
#include "engine/core/vector.h"

namespace vk {

class PhysicsSystem;

namespace detail {
struct PhysicsGroup;
}

enum class ForceMode : uint8_t {
    Force,           // newtons, over the next step
    Acceleration,    // metres a second squared, over the next step, whatever the mass
    Impulse,         // newton seconds, at once
    VelocityChange,  // metres a second, at once, whatever the mass
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;
    static void Reflect(TypeBuilder<Rigidbody>& t);

    float GetMass() const { return mass_; }
    void SetMass(float mass);
    bool GetUseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return isKinematic_; }
    // On: the body stops at once (velocities go to zero) and follows its transform.
    void SetIsKinematic(bool kinematic);
    // Each step the velocity is divided by (1 + drag * dt).
    float GetDrag() const { return drag_; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool GetFreezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    Vec3 GetVelocity() const;
    void SetVelocity(Vec3 velocity);
    Vec3 GetAngularVelocity() const;
    void SetAngularVelocity(Vec3 radiansPerSecond);
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // At rest long enough that the step leaves it alone until something touches it.
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    // The velocities while the body is not in the physics world; the world's
    // body holds them otherwise.
    Vec3 velocity_{};
    Vec3 angularVelocity_{};
    PhysicsSystem* system_ = nullptr;
    detail::PhysicsGroup* group_ = nullptr;
};

}  // namespace vk
