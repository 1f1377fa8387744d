/*
 * Keeps the view as two angles and writes them out as two rotations, yaw on this object and pitch
 * on the camera. Start takes the angles from the scene's pose; after that, input goes through Turn
 * to SetLook, which limits and applies them. Rotations set on those transforms elsewhere are
 * overwritten by the next Apply.
 */
#include "kits/fps/mouse_look.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "kits/fps/player_controller.h"

namespace vk {

void MouseLook::Reflect(TypeBuilder<MouseLook>& t) {
    t.Field("sensitivity", &MouseLook::sensitivity)
        .Field("minPitch", &MouseLook::minPitch)
        .Field("maxPitch", &MouseLook::maxPitch)
        .Field("invertY", &MouseLook::invertY)
        .Field("camera", &MouseLook::camera)
        .Property("yaw", &MouseLook::GetYaw)
        .Property("pitch", &MouseLook::GetPitch)
        .Required("camera");
}

// Runs once, from Start or from an earlier Turn, so the first turn adds to the placed view and not
// to zero.
void MouseLook::ReadPose() {
    if (poseRead_) return;
    poseRead_ = true;
    yaw_ = GetTransform().GetEulerAngles().y;
    if (Camera* eye = camera.Get()) {
        // Euler x reads back in 0..360: 350 is 10 degrees up.
        const float x = eye->GetTransform().GetLocalEulerAngles().x;
        // Pitch is positive upward, the opposite of Euler x: 350 becomes -10, then 10; 20 becomes
        // -20.
        pitch_ = -(x > 180 ? x - 360 : x);
    }
}

void MouseLook::Start() {
    ReadPose();
    Apply();
}

bool MouseLook::IsTakingInput() const {
    if (!IsActiveAndEnabled()) return false;
    const PlayerController* player = GetGameObject().GetComponent<PlayerController>();
    return !(player && player->frozen);
}

void MouseLook::Update() {
    if (!IsTakingInput()) return;
    const InputSystem& input = GetWorld().GetSystem<InputSystem>();
    const float dx = input.GetAxis(InputSystem::kMouseX), dy = input.GetAxis(InputSystem::kMouseY);
    if (dx == 0 && dy == 0) return;
    Turn(dx * sensitivity, (invertY ? -dy : dy) * sensitivity);
}

void MouseLook::Turn(float yawDegrees, float pitchDegrees) {
    ReadPose();
    SetLook(yaw_ + yawDegrees, pitch_ + pitchDegrees);
}

void MouseLook::SetLook(float yawDegrees, float pitchDegrees) {
    // An angle set before Start counts as the pose, so Start does not read the transforms over it.
    poseRead_ = true;
    yaw_ = Repeat(yawDegrees, 360);
    // Sorting the limits keeps the clamp valid when minPitch is above maxPitch.
    pitch_ = Clamp(pitchDegrees, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
    Apply();
}

void MouseLook::Apply() {
    GetTransform().SetRotation(Euler(0, yaw_, 0));
    // Up is a negative turn about x (y up, z forward).
    if (Camera* eye = camera.Get()) eye->GetTransform().SetLocalRotation(Euler(-pitch_, 0, 0));
}

}  // namespace vk
