#pragma once
// The third-person orbit camera: a component on the camera object that every
// frame puts the camera on an orbit around `follow` and aims it at `lookAt`.
//
// Three rings (top, middle, bottom) shape the orbit. Vertical input moves the
// camera's height between them, the radius eased from ring to ring; horizontal
// input turns it around the target. A frame:
//   basis     up = the target's up (or world up), right = up x X, forward = up x right
//   position  the ring for the height, its distance scaled by the zoom-out,
//             pulled in along the line from the target when something blocks it,
//             then turned `cameraTranslation` degrees about up through the target
//   rotation  looking at `lookAt`, then the tilts, then the offsets
//   effects   the shake at speed
// Every frame starts again from the target, so offsets, tilts and shake never
// pile up; only the height and the angle carry input over.

#include <cstdint>
#include <string>

#include "engine/core/reflection.h"
#include "engine/core/vector.h"
#include "game/camera/motion_effects.h"
#include "game/camera/orbit_ring.h"

namespace vk {
class Rigidbody;
}

namespace game {

class ThirdPersonCamera : public vk::Component {
public:
    // ---- editor ----
    bool showGizmos = true;     // an editor draws the rings
    bool editorPreview = true;  // lets the rig run outside play

    // ---- targets (both required) ----
    vk::ObjectRef follow;
    vk::ObjectRef lookAt;

    // ---- orbits ----
    OrbitRing topRing{2, 1.4f, kRed};
    OrbitRing middleRing{5, 3, kRed};  // its height is where the camera starts
    OrbitRing bottomRing{1, -1, kRed};

    // ---- positioning; angles in degrees, distances in world units ----
    bool lockHeight = false;
    float fixedHeight = 0.5f;
    bool lockTranslation = false;
    float fixedTranslation = 0;  // 0 to 360
    bool avoidClipping = true;
    vk::LayerMask avoidClippingLayerMask;  // the layers that block the view; none by default
    float clipDistance = 5;                // the longest blocking ray
    float clippingOffset = 0;              // kept in front of a blocking surface
    float horizontalTilt = 0;              // -180 to 180
    float horizontalOffset = 0;
    float verticalTilt = 0;  // -180 to 180
    float verticalOffset = 0;
    bool useTargetNormal = true;

    // ---- controls ----
    bool captureCursor = false;
    std::string horizontalAxis = "Mouse X";
    float horizontalSensitivity = 1;
    bool invertX = false;
    std::string verticalAxis = "Mouse Y";
    float verticalSensitivity = 0.8f;
    bool invertY = true;

    // ---- effects ----
    ZoomOutOnMotionEffect zoomOutOnMotion;
    MotionShakeEffect motionShake;

    // Degrees a frame for one unit of horizontal input; the vertical input is not scaled by it.
    static constexpr float verticalMultiplier = 10;

    static void Reflect(vk::TypeBuilder<ThirdPersonCamera>& t);

    void SetFollow(vk::ObjectRef value) { follow = value; }
    void SetLookAt(vk::ObjectRef value) { lookAt = value; }
    void SetLockHeight(bool value) { lockHeight = value; }
    void SetLockTranslation(bool value) { lockTranslation = value; }
    void SetAvoidClipping(bool value) { avoidClipping = value; }
    void SetClipDistance(float value) { clipDistance = value; }
    void SetClippingOffset(float value) { clippingOffset = value; }
    void SetHorizontalTilt(float value) { horizontalTilt = value; }
    void SetHorizontalOffset(float value) { horizontalOffset = value; }
    void SetVerticalTilt(float value) { verticalTilt = value; }
    void SetVerticalOffset(float value) { verticalOffset = value; }
    void SetUseTargetNormal(bool value) { useTargetNormal = value; }
    void SetCaptureCursor(bool value) { captureCursor = value; }
    void SetHorizontalAxis(std::string value) { horizontalAxis = std::move(value); }
    void SetHorizontalSensitivity(float value) { horizontalSensitivity = value; }
    void SetInvertX(bool value) { invertX = value; }
    void SetVerticalAxis(std::string value) { verticalAxis = std::move(value); }
    void SetVerticalSensitivity(float value) { verticalSensitivity = value; }
    void SetInvertY(bool value) { invertY = value; }
    void SetZoomOutOnMotion(const ZoomOutOnMotionEffect& value) { zoomOutOnMotion = value; }
    void SetMotionShake(const MotionShakeEffect& value) { motionShake = value; }
    // Replaces the top, middle or bottom ring; any other position is ignored.
    void SetOrbitRing(OrbitPosition position, const OrbitRing& orbit);

    // ---- run-time state, read-only to scenes and scripts ----
    float GetCameraTranslation() const { return cameraTranslation_; }  // degrees, 0 to 360
    float GetVerticalMultiplier() const { return verticalMultiplier; }
    float GetReferenceHeight() const { return referenceHeight_; }
    float GetReferenceDistance() const { return referenceDistance_; }
    float GetNoClippingHeight() const { return noClippingHeight_; }
    float GetNoClippingDistance() const { return noClippingDistance_; }
    const OrbitRing& GetCameraRing() const { return cameraRing_; }  // this frame's
    vk::Vec3 GetUp() const { return up_; }
    vk::Vec3 GetRight() const { return right_; }
    vk::Vec3 GetForward() const { return forward_; }

    void Start() override;
    void Update() override;

private:
    static constexpr vk::Color kRed{1, 0, 0, 1};

    void UpdateBasis(const vk::GameObject& target);
    void UpdatePosition(const vk::GameObject& target, const vk::Rigidbody* body, bool playing);
    void ReadInputs(bool playing);
    OrbitRing GetRingForHeight(float h) const;
    void CorrectBlocking(vk::Vec3 origin, float rayLength);
    void UpdateRotation(const vk::GameObject& target);
    void ApplyEffects(const vk::Rigidbody* body);

    float cameraTranslation_ = 0;
    float referenceHeight_ = 0;
    float referenceDistance_ = 0;
    float noClippingHeight_ = 0;
    float noClippingDistance_ = 0;
    OrbitRing cameraRing_;
    vk::Vec3 up_{}, right_{}, forward_{};
    bool reportedMissingTarget_ = false;
};

}  // namespace game
