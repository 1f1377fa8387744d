/*
 * Turns and walks an object from four input axes. Start takes yaw and pitch from the object's
 * rotation; Update adds the look axes to them, writes the rotation and then steps along the new
 * heading. The angles live in fields and are not read back, so a rotation set elsewhere after
 * Start is overwritten.
 */
#include "kits/touch/axis_mover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"

namespace vk {

void AxisMover::Reflect(TypeBuilder<AxisMover>& t) {
    t.Field("speed", &AxisMover::speed)
        .Field("degreesPerUnit", &AxisMover::degreesPerUnit)
        .Property("yaw", &AxisMover::GetYaw)
        .Property("pitch", &AxisMover::GetPitch)
        .Property("travelled", &AxisMover::GetTravelled)
        .Method("Jump", &AxisMover::Jump)
        .Method("Use", &AxisMover::Use);
}

void AxisMover::Start() {
    const Vec3 euler = GetTransform().GetLocalEulerAngles();
    yaw_ = euler.y;
    // Brings a downward-wrapped angle into signed form: 350 becomes -10, which the clamp in Update
    // keeps instead of forcing it to 80.
    pitch_ = euler.x > 180 ? euler.x - 360 : euler.x;
}

void AxisMover::Update() {
    const InputSystem& input = GetWorld().GetSystem<InputSystem>();
    yaw_ += input.GetAxis(InputSystem::kMouseX) * degreesPerUnit;
    yaw_ = std::fmod(yaw_, 360.0f);
    // "Mouse Y" up looks up: a negative pitch about x.
    pitch_ =
        std::clamp(pitch_ - input.GetAxis(InputSystem::kMouseY) * degreesPerUnit, -80.0f, 80.0f);
    Transform& t = GetTransform();
    t.SetLocalEulerAngles({pitch_, yaw_, 0});
    const float rad = yaw_ * 3.14159265f / 180;
    // Built from yaw alone, so looking up or down neither slows the walk nor lifts it. Yaw 90
    // gives forward {1, 0, 0} and right {0, 0, -1}.
    const Vec3 forward{std::sin(rad), 0, std::cos(rad)};
    const Vec3 right{std::cos(rad), 0, -std::sin(rad)};
    const float step = speed * GetWorld().GetClock().GetDeltaTime();
    const float x = input.GetAxis(InputSystem::kHorizontal),
                z = input.GetAxis(InputSystem::kVertical);
    const Vec3 p = t.GetLocalPosition();
    // Summed from the axes, so moving the object from elsewhere adds nothing.
    travelled_ += std::sqrt(x * x + z * z) * step;
    t.SetLocalPosition({p.x + (right.x * x + forward.x * z) * step, p.y,
                        p.z + (right.z * x + forward.z * z) * step});
}

}  // namespace vk

namespace vk {

void AxisMover::Jump() {
    Log::Info("touch", "touch demo: jump");
}

void AxisMover::Use() {
    Log::Info("touch", "touch demo: use");
}

}  // namespace vk
