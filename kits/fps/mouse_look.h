#pragma once
// MouseLook: the first-person view from the "Mouse X" / "Mouse Y" axes (a
// mouse, the look pad). Yaw turns the object it is on (the player's body);
// pitch tilts the camera, clamped to minPitch..maxPitch. Its own enabled flag
// switches look alone; a PlayerController on the same object that is frozen
// stops it too. Turn and SetLook give scripts the same limits a swipe has.

#include "engine/core/reflection.h"
#include "engine/render/camera.h"

namespace vk {

class MouseLook : public Component {
public:
    float sensitivity = 0.2f;  // degrees per unit of axis (a pixel of mouse movement)
    float minPitch = -80;      // degrees; negative looks down
    float maxPitch = 80;
    bool invertY = false;
    Ref<Camera> camera;  // required

    static void Reflect(TypeBuilder<MouseLook>& t);

    void Start() override;
    void Update() override;

    // Adds to the view's angles in degrees, within the pitch limits.
    void Turn(float yawDegrees, float pitchDegrees);
    void SetLook(float yawDegrees, float pitchDegrees);
    float GetYaw() const { return yaw_; }
    // Degrees above the horizon.
    float GetPitch() const { return pitch_; }
    // Whether look input is read now: enabled, and the player is not frozen.
    bool IsTakingInput() const;

private:
    void Apply();
    void ReadPose();

    float yaw_ = 0;
    float pitch_ = 0;
    bool poseRead_ = false;
};

}  // namespace vk
