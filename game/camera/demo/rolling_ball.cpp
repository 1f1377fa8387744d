/*
 * Pushes a rigid body over the ground from two input axes. Each fixed step reads the axes, builds
 * a ground-plane direction relative to the `view` object and applies it as an acceleration, unless
 * the body has reached its top speed. The body is looked up on the same object at each call, so
 * nothing is carried between steps.
 */
#include "game/camera/demo/rolling_ball.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigidbody.h"

namespace game {

void RollingBall::Reflect(vk::TypeBuilder<RollingBall>& t) {
    t.Field("view", &RollingBall::view)
        .Field("acceleration", &RollingBall::acceleration)
        .Field("maxSpeed", &RollingBall::maxSpeed)
        .Field("horizontalAxis", &RollingBall::horizontalAxis)
        .Field("verticalAxis", &RollingBall::verticalAxis)
        .Property("speed", &RollingBall::GetSpeed);
}

float RollingBall::GetSpeed() const {
    const vk::Rigidbody* body = GetGameObject().GetComponent<vk::Rigidbody>();
    return body ? vk::Length(body->GetVelocity()) : 0.0f;
}

void RollingBall::FixedUpdate() {
    vk::Rigidbody* body = GetGameObject().GetComponent<vk::Rigidbody>();
    if (!body) return;
    const vk::InputSystem& input = GetWorld().GetSystem<vk::InputSystem>();
    const float side = input.GetAxis(horizontalAxis);
    const float ahead = input.GetAxis(verticalAxis);
    // The speed is the length of the whole velocity, so falling counts toward the limit as well as
    // rolling.
    if ((side == 0 && ahead == 0) || GetSpeed() >= maxSpeed) return;
    // A camera looking straight down still has a forward on the ground: its up.
    vk::Vec3 forward = vk::kVec3Forward;
    if (vk::GameObject* camera = view.Get()) {
        const vk::Transform& t = camera->GetTransform();
        forward = vk::ProjectOnPlane(t.GetForward(), vk::kVec3Up);
        if (vk::LengthSquared(forward) < 1e-6f)
            forward = vk::ProjectOnPlane(t.GetUp(), vk::kVec3Up);
    }
    forward = vk::Normalize(forward);
    // Up and the flattened forward are perpendicular unit vectors, so right has length 1 without
    // normalising.
    const vk::Vec3 right = vk::Cross(vk::kVec3Up, forward);
    vk::Vec3 push = forward * ahead + right * side;
    // Diagonal keys push no harder than one.
    if (vk::LengthSquared(push) > 1) push = vk::Normalize(push);
    body->AddForce(push * acceleration, vk::ForceMode::Acceleration);
}

}  // namespace game
