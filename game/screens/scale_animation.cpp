#include "game/screens/scale_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace game {

void ScaleAnimation::Reflect(vk::TypeBuilder<ScaleAnimation>& t) {
    t.Field("scaleChangeSpeed", &ScaleAnimation::scaleChangeSpeed)
        .Field("minScale", &ScaleAnimation::minScale)
        .Field("maxScale", &ScaleAnimation::maxScale)
        .Field("increasing", &ScaleAnimation::increasing);
}

void ScaleAnimation::OnEnable() {
    loop_ = StartRoutine(ScaleLoop());
}

// Switching the component off ends the loop too, so that switching it on
// again does not run two loops side by side.
void ScaleAnimation::OnDisable() {
    if (loop_) StopRoutine(loop_);
    loop_ = {};
}

vk::Routine ScaleAnimation::ScaleLoop() {
    for (;;) {
        const float target = increasing ? maxScale : minScale;
        vk::Transform& transform = GetTransform();
        const vk::Vec3 scale = transform.GetLocalScale();
        const float speed = std::clamp(scaleChangeSpeed, 0.0f, 1.0f);
        const float next = scale.x + (target - scale.x) * speed;
        transform.SetLocalScale({next, next, scale.z});
        if (std::fabs(next - target) < 0.01f) increasing = !increasing;
        co_await vk::NextFrame{};
    }
}

}  // namespace game
