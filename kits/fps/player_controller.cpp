/*
 * Turns input into one CharacterController move a frame and reads the result back from the
 * transform. Vertical speed carries over between frames, while horizontal speed is rebuilt from
 * input each time. A body that leaves the ground without rising gets a second move from
 * StickToGround. The height jump of a step goes into an eye offset, which PlaceEye shrinks over
 * the following frames.
 */
#include "kits/fps/player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"

namespace vk {

void PlayerController::Reflect(TypeBuilder<PlayerController>& t) {
    t.Field("walkSpeed", &PlayerController::walkSpeed)
        .Field("runSpeed", &PlayerController::runSpeed)
        .Field("running", &PlayerController::running)
        .Field("gravity", &PlayerController::gravity)
        .Field("maxFallSpeed", &PlayerController::maxFallSpeed)
        .Field("stepSmoothTime", &PlayerController::stepSmoothTime)
        .Field("frozen", &PlayerController::frozen)
        .Field("camera", &PlayerController::camera)
        .Property("isGrounded", &PlayerController::IsGrounded)
        .Property("velocity", &PlayerController::GetVelocity)
        .Required("camera")
        .RequireComponent<CharacterController>();
}

CharacterController* PlayerController::GetCharacter() const {
    return GetGameObject().GetComponent<CharacterController>();
}

bool PlayerController::IsGrounded() const {
    const CharacterController* cc = GetCharacter();
    return cc && cc->IsGrounded();
}

void PlayerController::Start() {
    if (Camera* eye = camera.Get()) {
        // The camera's placed height is the rest height; PlaceEye does nothing until it has been
        // read.
        eyeHeight_ = eye->GetTransform().GetLocalPosition().y;
        eyeKnown_ = true;
    }
}

void PlayerController::Teleport(Vec3 feet) {
    GetTransform().SetPosition(feet);
    verticalSpeed_ = 0;
    velocity_ = {};
    eyeOffset_ = 0;
    // A zero time skips the decay and only writes the rest height.
    PlaceEye(0);
}

void PlayerController::Update() {
    CharacterController* cc = GetCharacter();
    const float dt = GetWorld().GetClock().GetDeltaTime();
    // A zero delta would divide by zero in the velocity below, so such a frame changes nothing.
    if (!cc || !cc->IsActiveAndEnabled() || dt <= 0) return;

    Vec3 wish{};
    if (!frozen) {
        const InputSystem& input = GetWorld().GetSystem<InputSystem>();
        float h = input.GetAxis(InputSystem::kHorizontal),
              v = input.GetAxis(InputSystem::kVertical);
        // A stick pushed into a corner walks no faster than one pushed straight.
        const float length = std::sqrt(h * h + v * v);
        // An input of (1, 1) has length 1.41 and becomes (0.71, 0.71); shorter inputs stay as they
        // are, so half a push walks at half speed.
        if (length > 1) {
            h /= length;
            v /= length;
        }
        const Transform& body = GetTransform();
        // Dropping y and normalizing again keeps the walk level and at full speed even when the
        // body is tilted.
        const Vec3 forward = Normalize(Vec3{body.GetForward().x, 0, body.GetForward().z});
        const Vec3 right = Normalize(Vec3{body.GetRight().x, 0, body.GetRight().z});
        wish = (right * h + forward * v) * (running ? runSpeed : walkSpeed);
    }

    // Taken before Move, which changes the mover's grounded state.
    const bool wasGrounded = cc->IsGrounded();
    // Grounded, the fall starts again from one frame of gravity: enough to keep the
    // contact, too little to slide down a slope it stands on.
    verticalSpeed_ =
        wasGrounded ? -gravity * dt : std::max(verticalSpeed_ - gravity * dt, -maxFallSpeed);
    const Vec3 before = GetTransform().GetPosition();
    const CollisionFlags flags = cc->Move(wish * dt + Vec3{0, verticalSpeed_ * dt, 0});
    if (wasGrounded && !cc->IsGrounded() && verticalSpeed_ <= 0) StickToGround(*cc);
    // The rise of a step is the mover's, never speed of ours: nothing to carry off a ledge.
    if (cc->IsGrounded() || ((flags & kCollisionAbove) && verticalSpeed_ > 0)) verticalSpeed_ = 0;
    // Read after StickToGround, so the velocity and the rise include its drop.
    const Vec3 after = GetTransform().GetPosition();
    velocity_ = (after - before) / dt;

    // A step changes the height at once; the eye takes it over stepSmoothTime. A slope's
    // rise (at most tan(slopeLimit) of the way) is smooth already.
    const float rise = after.y - before.y;
    const float horizontal = Length(Vec3{after.x - before.x, 0, after.z - before.z});
    // With a 45 degree limit and 0.05 m travelled the threshold is 0.06 m: a 0.2 m step passes it,
    // a walkable ramp does not.
    const float slopeRise = horizontal * std::tan(cc->GetSlopeLimit() * kDeg2Rad) + 0.01f;
    // The offset cancels the rise: a 0.2 m step up gives -0.2, leaving the eye where it was.
    // Further steps add up, to two step offsets at most. Being grounded before and after leaves
    // out falls and landings.
    if (wasGrounded && cc->IsGrounded() && std::fabs(rise) > slopeRise)
        eyeOffset_ = Clamp(eyeOffset_ - rise, -2 * cc->GetStepOffset(), 2 * cc->GetStepOffset());
    PlaceEye(dt);
}

// Casts before moving, so walking off a drop deeper than the reach stays a fall.
void PlayerController::StickToGround(CharacterController& cc) {
    const Transform& t = GetTransform();
    const float half = std::max(cc.GetHeight() * 0.5f, cc.GetRadius());
    // The centre of the capsule's lower sphere, which is why the reach below starts with the
    // radius.
    const Vec3 bottom =
        t.GetPosition() + t.GetRotation() * cc.GetCenter() - Vec3{0, half - cc.GetRadius(), 0};
    const float reach = cc.GetRadius() + cc.GetStepOffset() + cc.GetSkinWidth();
    RaycastHit hit;
    if (!Physics::Raycast(GetWorld(), bottom, kVec3Down, hit, reach, Layers::kDefaultRaycastMask,
                          QueryTriggers::Ignore))
        return;
    // The normal's y is the cosine of the slope: with a 45 degree limit, anything under 0.71 is
    // too steep to stick to.
    if (hit.normal.y < std::cos(cc.GetSlopeLimit() * kDeg2Rad)) return;
    cc.Move({0, -(cc.GetStepOffset() + cc.GetSkinWidth()), 0});
}

void PlayerController::PlaceEye(float dt) {
    Camera* eye = camera.Get();
    if (!eye || !eyeKnown_) return;
    // Exponential decay leaves about 37% after stepSmoothTime at any frame rate; a smooth time of
    // 0 or less clears the offset at once.
    if (dt > 0) eyeOffset_ *= stepSmoothTime > 0 ? std::exp(-dt / stepSmoothTime) : 0.0f;
    if (std::fabs(eyeOffset_) < 1e-4f) eyeOffset_ = 0;
    Transform& et = eye->GetTransform();
    const Vec3 local = et.GetLocalPosition();
    et.SetLocalPosition({local.x, eyeHeight_ + eyeOffset_, local.z});
}

}  // namespace vk
