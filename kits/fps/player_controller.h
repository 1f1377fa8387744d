#pragma once
// PlayerController: the first-person body on the engine's character mover. Each
// frame it reads the "Horizontal" and "Vertical" axes (a stick or WASD, -1..1),
// turns them by the body's yaw (MouseLook turns the body) and moves the
// CharacterController on its object at walkSpeed, with its own gravity. Steps,
// slopes and walls are the mover's; this adds what players notice:
//
//   - it sticks to the ground walking down a slope instead of bouncing off it;
//   - it never keeps the rise of a step as upward speed (no launch off a ledge);
//   - the camera follows steps smoothly, never down while climbing;
//   - frozen: movement and look input are ignored, gravity still applies.
//
// The object's position is the feet; the camera child holds the eye height.

#include "engine/core/reflection.h"
#include "engine/core/vector.h"
#include "engine/render/camera.h"

namespace vk {

class CharacterController;

class PlayerController : public Component {
public:
    float walkSpeed = 4;  // metres a second
    float runSpeed = 7;   // while `running`
    bool running = false;
    float gravity = 9.81f;         // metres a second squared, downward
    float maxFallSpeed = 50;       // metres a second
    float stepSmoothTime = 0.08f;  // seconds the camera takes to catch up with a step
    bool frozen = false;
    // The eye: a child of the player (required).
    Ref<Camera> camera;

    static void Reflect(TypeBuilder<PlayerController>& t);

    void Start() override;
    void Update() override;

    // Puts the feet at `feet`, standing still there (no fall speed, the camera at rest).
    void Teleport(Vec3 feet);
    // Metres a second, as moved over the last frame.
    Vec3 GetVelocity() const { return velocity_; }
    float GetVerticalSpeed() const { return verticalSpeed_; }
    bool IsGrounded() const;
    // How far below its resting height the camera is held while it catches up (metres).
    float GetEyeOffset() const { return eyeOffset_; }
    CharacterController* GetCharacter() const;

private:
    // After a grounded frame that ended in the air, puts the feet back on ground within the
    // step offset: walking down a slope steeper than the fall of one frame.
    void StickToGround(CharacterController& cc);
    void PlaceEye(float dt);

    float verticalSpeed_ = 0;
    Vec3 velocity_{};
    float eyeHeight_ = 0;
    float eyeOffset_ = 0;
    bool eyeKnown_ = false;
};

}  // namespace vk
