#include "game/camera/third_person_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/quaternion.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace game {
namespace {

// Our runtime has no editor: a world that runs frames is always in play, so
// `editorPreview` only matters to a scene editor.
bool IsPlaying() {
    return true;
}

// The radius between two rings at height h: toward a smaller ring it changes
// slowly at first (ease-in), toward a larger or equal one quickly (ease-out).
float GetEasedRadius(const OrbitRing& from, const OrbitRing& to, float h) {
    float t = 0;
    if (from.height != to.height) {
        t = (h - from.height) / (to.height - from.height);
        if (t < 0) t = 0;
        if (t > 1) t = 1;
    }
    float e = from.radius > to.radius ? t * t : std::sqrt(t);
    if (e > 1) e = 1;
    return from.radius + (to.radius - from.radius) * e;
}

}  // namespace

void ThirdPersonCamera::Reflect(vk::TypeBuilder<ThirdPersonCamera>& t) {
    t.Field("showGizmos", &ThirdPersonCamera::showGizmos)
        .Field("editorPreview", &ThirdPersonCamera::editorPreview)
        .Field("follow", &ThirdPersonCamera::follow)
        .Field("lookAt", &ThirdPersonCamera::lookAt)
        .Field("topRing", &ThirdPersonCamera::topRing)
        .Field("middleRing", &ThirdPersonCamera::middleRing)
        .Field("bottomRing", &ThirdPersonCamera::bottomRing)
        .Field("lockHeight", &ThirdPersonCamera::lockHeight)
        .Field("fixedHeight", &ThirdPersonCamera::fixedHeight)
        .Field("lockTranslation", &ThirdPersonCamera::lockTranslation)
        .Field("fixedTranslation", &ThirdPersonCamera::fixedTranslation)
        .Field("avoidClipping", &ThirdPersonCamera::avoidClipping)
        .Field("avoidClippingLayerMask", &ThirdPersonCamera::avoidClippingLayerMask)
        .Field("clipDistance", &ThirdPersonCamera::clipDistance)
        .Field("clippingOffset", &ThirdPersonCamera::clippingOffset)
        .Field("horizontalTilt", &ThirdPersonCamera::horizontalTilt)
        .Field("horizontalOffset", &ThirdPersonCamera::horizontalOffset)
        .Field("verticalTilt", &ThirdPersonCamera::verticalTilt)
        .Field("verticalOffset", &ThirdPersonCamera::verticalOffset)
        .Field("useTargetNormal", &ThirdPersonCamera::useTargetNormal)
        .Field("captureCursor", &ThirdPersonCamera::captureCursor)
        .Field("horizontalAxis", &ThirdPersonCamera::horizontalAxis)
        .Field("horizontalSensitivity", &ThirdPersonCamera::horizontalSensitivity)
        .Field("invertX", &ThirdPersonCamera::invertX)
        .Field("verticalAxis", &ThirdPersonCamera::verticalAxis)
        .Field("verticalSensitivity", &ThirdPersonCamera::verticalSensitivity)
        .Field("invertY", &ThirdPersonCamera::invertY)
        .Field("zoomOutOnMotion", &ThirdPersonCamera::zoomOutOnMotion)
        .Field("motionShake", &ThirdPersonCamera::motionShake)
        .Property("cameraTranslation", &ThirdPersonCamera::GetCameraTranslation)
        .Property("verticalMultiplier", &ThirdPersonCamera::GetVerticalMultiplier)
        .Property("referenceHeight", &ThirdPersonCamera::GetReferenceHeight)
        .Property("referenceDistance", &ThirdPersonCamera::GetReferenceDistance)
        .Property("noClippingHeight", &ThirdPersonCamera::GetNoClippingHeight)
        .Property("noClippingDistance", &ThirdPersonCamera::GetNoClippingDistance)
        .Property("cameraRing", &ThirdPersonCamera::GetCameraRing)
        .Property("up", &ThirdPersonCamera::GetUp)
        .Property("right", &ThirdPersonCamera::GetRight)
        .Property("forward", &ThirdPersonCamera::GetForward);
}

void ThirdPersonCamera::SetOrbitRing(OrbitPosition position, const OrbitRing& orbit) {
    switch (position) {
        case OrbitPosition::Top:
            topRing = orbit;
            break;
        case OrbitPosition::Middle:
            middleRing = orbit;
            break;
        case OrbitPosition::Bottom:
            bottomRing = orbit;
            break;
    }
}

void ThirdPersonCamera::Start() {
    referenceHeight_ = middleRing.height;
}

void ThirdPersonCamera::Update() {
    const bool playing = IsPlaying();
    if (!playing && !editorPreview) return;
    // A paused game holds the camera where it is.
    if (!(GetWorld().GetClock().GetTimeScale() > 0)) return;
    // Asked every frame: the window lets go of the pointer when it loses focus.
    if (captureCursor && playing) GetWorld().GetSystem<vk::InputSystem>().SetCursorLocked(true);
    vk::GameObject* target = follow.Get();
    vk::GameObject* aim = lookAt.Get();
    if (!target || !aim) {
        // Both are required; without them there is no orbit to place the camera on.
        if (!reportedMissingTarget_)
            vk::Log::Error("camera", GetGameObject().GetPath() +
                                         ": ThirdPersonCamera needs both follow and lookAt; the "
                                         "camera stays where it is");
        reportedMissingTarget_ = true;
        return;
    }
    reportedMissingTarget_ = false;

    const vk::Rigidbody* body = target->GetComponent<vk::Rigidbody>();
    UpdateBasis(*target);
    UpdatePosition(*target, body, playing);
    UpdateRotation(*aim);
    ApplyEffects(body);
}

void ThirdPersonCamera::UpdateBasis(const vk::GameObject& target) {
    up_ = useTargetNormal ? target.GetTransform().GetUp() : vk::kVec3Up;
    // up x (1, 0, 0) and up x right, unnormalised: with world up (0, 0, -1) and (-1, 0, 0).
    right_ = vk::Cross(up_, vk::kVec3Right);
    forward_ = vk::Cross(up_, right_);
}

void ThirdPersonCamera::UpdatePosition(const vk::GameObject& target, const vk::Rigidbody* body,
                                       bool playing) {
    ReadInputs(playing);

    // Writing the ring's height back holds the height on the top and bottom rings.
    referenceDistance_ = 0;
    cameraRing_ = GetRingForHeight(referenceHeight_);
    referenceHeight_ = cameraRing_.height;

    const float border = cameraRing_.GetBorderDistanceToReference();
    // Rounding may leave the difference a hair below zero for a ring of no radius.
    referenceDistance_ =
        std::sqrt(std::max(0.0f, border * border - referenceHeight_ * referenceHeight_));
    if (body)
        referenceDistance_ *=
            zoomOutOnMotion.GetDistanceIncreaseForSpeed(vk::Length(body->GetVelocity()));

    const vk::Vec3 origin = target.GetTransform().GetPosition();
    float height = referenceHeight_;
    float distance = referenceDistance_;
    if (avoidClipping) {
        CorrectBlocking(origin, std::min(border, clipDistance));
        height = noClippingHeight_;
        distance = noClippingDistance_;
    }

    vk::Transform& camera = GetTransform();
    camera.SetPosition(origin + up_ * height - forward_ * distance);
    // The orientation this also turns is replaced by the rotation step.
    camera.RotateAround(origin, up_, cameraTranslation_);
}

void ThirdPersonCamera::ReadInputs(bool playing) {
    const vk::InputSystem& input = GetWorld().GetSystem<vk::InputSystem>();
    // Not clamped here: the ring choice holds the height between the top and bottom rings.
    if (lockHeight) {
        referenceHeight_ = fixedHeight;
    } else if (playing) {
        referenceHeight_ +=
            input.GetAxis(verticalAxis) * verticalSensitivity * (invertY ? -1.0f : 1.0f);
    }
    if (lockTranslation) {
        cameraTranslation_ = fixedTranslation;
    } else if (playing) {
        cameraTranslation_ +=
            (invertX ? -1.0f : 1.0f) *
            (input.GetAxis(horizontalAxis) * verticalMultiplier * horizontalSensitivity);
        // Wrapped once: exactly 360 stays, and a step of more than a turn is not fully wrapped.
        if (cameraTranslation_ > 360) {
            cameraTranslation_ -= 360;
        } else if (cameraTranslation_ < 0) {
            cameraTranslation_ += 360;
        }
    }
}

OrbitRing ThirdPersonCamera::GetRingForHeight(float h) const {
    // The rings are taken as configured, whatever order their heights are in.
    if (h >= topRing.height) return OrbitRing(topRing.radius, topRing.height);
    if (h >= middleRing.height) return OrbitRing(GetEasedRadius(middleRing, topRing, h), h);
    if (h >= bottomRing.height) return OrbitRing(GetEasedRadius(bottomRing, middleRing, h), h);
    return OrbitRing(bottomRing.radius, bottomRing.height);
}

void ThirdPersonCamera::CorrectBlocking(vk::Vec3 origin, float rayLength) {
    // Toward where the camera stood after the last frame.
    const vk::Vec3 direction = vk::Normalize(GetTransform().GetPosition() - origin);
    vk::RaycastHit hit;
    if (vk::Physics::Raycast(GetWorld(), origin, direction, hit, rayLength, avoidClippingLayerMask,
                             vk::QueryTriggers::Ignore)) {
        // Both scaled by the same factor, not clamped: an offset larger than the
        // hit distance puts the camera on the other side of the target.
        const float kept = hit.distance - clippingOffset;
        noClippingHeight_ = referenceHeight_ / rayLength * kept;
        noClippingDistance_ = referenceDistance_ / rayLength * kept;
    } else {
        noClippingHeight_ = referenceHeight_;
        noClippingDistance_ = referenceDistance_;
    }
}

void ThirdPersonCamera::UpdateRotation(const vk::GameObject& aim) {
    vk::Transform& camera = GetTransform();
    // A camera standing on the look-at point gets a zero direction, and LookRotation identity.
    const vk::Vec3 direction =
        vk::Normalize(aim.GetTransform().GetPosition() - camera.GetPosition());
    camera.SetLocalRotation(vk::LookRotation(direction, up_));
    // With world up this is (-verticalTilt, horizontalTilt, 0) in the camera's own frame.
    const vk::Vec3 tilt = forward_ * verticalTilt + up_ * horizontalTilt;
    camera.SetLocalRotation(camera.GetLocalRotation() * vk::Euler(tilt));
    camera.SetPosition(camera.GetPosition() + camera.GetRight() * horizontalOffset +
                       camera.GetUp() * verticalOffset);
}

void ThirdPersonCamera::ApplyEffects(const vk::Rigidbody* body) {
    // The zoom-out was applied with the distance, whatever the shake's switch says.
    if (!motionShake.enabled || !body) return;
    const vk::Clock& clock = GetWorld().GetClock();
    const vk::Vec3 shake =
        motionShake.Update(vk::Length(body->GetVelocity()), clock.GetDeltaTime(), clock.GetTime());
    vk::Transform& camera = GetTransform();
    camera.SetPosition(camera.GetPosition() + camera.GetRight() * shake.x +
                       camera.GetUp() * shake.y);
}

}  // namespace game
