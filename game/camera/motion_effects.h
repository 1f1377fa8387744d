#pragma once
// Speed-driven camera effects: backing the camera away as the followed body
// speeds up, and a small shake at speed. Both turn a speed (world units per
// second) into a fraction between a start and a cap speed:
//   f = 0 when start == cap, else clamp01((speed - start) / (cap - start))

#include "engine/core/vector.h"

namespace game {

struct ZoomOutOnMotionEffect {
    bool enabled = true;
    float startSpeed = 10;
    float capSpeed = 15;
    float startDistanceRatio = 0;   // extra distance as soon as the speed is above startSpeed
    float capDistanceRatio = 0.3f;  // extra distance at capSpeed and above

    // The factor for the orbit distance (1 = unchanged). At startSpeed itself: 1.
    float GetDistanceIncreaseForSpeed(float speed) const;
};

struct MotionShakeEffect {
    bool enabled = true;
    float startSpeed = 10;
    float capSpeed = 15;
    // Amplitudes in world units; speeds are angular frequencies in radians per
    // second of game time; phases are in units of pi.
    float verticalStartIntensity = 0.02f;
    float verticalCapIntensity = 0.05f;
    float verticalSpeed = 15;
    float verticalPhase = 0.5f;
    float horizontalStartIntensity = 0.03f;
    float horizontalCapIntensity = 0.07f;
    float horizontalSpeed = 7.5f;
    float horizontalPhase = 0;

    // The offset for this frame: x along the camera's right, y along its up,
    // z always 0. The waves run on the game clock (the time at the start of
    // the frame), so they do not restart when the body starts moving;
    // `deltaTime` does not change the result.
    vk::Vec3 Update(float speed, float deltaTime) const;
    vk::Vec3 Update(float speed, float deltaTime, double gameTime) const;
};

// The shared speed fraction.
float GetSpeedFraction(float speed, float startSpeed, float capSpeed);

}  // namespace game
