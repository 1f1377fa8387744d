/*
 * Turns a speed into two camera effects: a factor for the orbit distance and a shake offset. Both
 * blend their start and cap settings by one clamped speed fraction, and neither keeps state
 * between calls.
 */
#include "game/camera/motion_effects.h"

#include <cmath>

#include "engine/platform/app.h"

namespace game {
namespace {
// The rig's waves use pi at single precision.
constexpr float kPi = 3.1415927f;
}  // namespace

float GetSpeedFraction(float speed, float startSpeed, float capSpeed) {
    // Equal speeds would divide by zero below.
    if (startSpeed == capSpeed) return 0;
    float f = (speed - startSpeed) / (capSpeed - startSpeed);
    if (f < 0) return 0;
    return f > 1 ? 1 : f;
}

float ZoomOutOnMotionEffect::GetDistanceIncreaseForSpeed(float speed) const {
    if (!enabled) return 1;
    // Negated so that NaN also leaves the distance unchanged. With the default settings a speed of
    // 12.5 gives f = 0.5 and a factor of 0.5 * 0.3 + 1 = 1.15.
    if (!(speed > startSpeed)) return 1;
    const float f = GetSpeedFraction(speed, startSpeed, capSpeed);
    return (startDistanceRatio + f * (capDistanceRatio - startDistanceRatio)) + 1;
}

vk::Vec3 MotionShakeEffect::Update(float speed, float deltaTime) const {
    vk::App* app = vk::App::GetCurrent();
    const double time = app && app->IsRunning() ? app->GetWorld().GetClock().GetTime() : 0.0;
    return Update(speed, deltaTime, time);
}

// Does not look at `enabled`; ThirdPersonCamera::ApplyEffects tests it before calling.
vk::Vec3 MotionShakeEffect::Update(float speed, float /*deltaTime*/, double gameTime) const {
    // A speed that cannot be compared (NaN) does not shake either.
    if (!(speed >= startSpeed)) return {0, 0, 0};
    const float f = GetSpeedFraction(speed, startSpeed, capSpeed);
    const float vertical =
        verticalStartIntensity + f * (verticalCapIntensity - verticalStartIntensity);
    const float horizontal =
        horizontalStartIntensity + f * (horizontalCapIntensity - horizontalStartIntensity);
    const float t = static_cast<float>(gameTime);
    return {horizontal * std::sin(t * horizontalSpeed + horizontalPhase * kPi),
            vertical * std::sin(t * verticalSpeed + verticalPhase * kPi), 0};
}

}  // namespace game
