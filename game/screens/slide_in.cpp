#include "game/screens/slide_in.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace game {

void SlideIn::Reflect(vk::TypeBuilder<SlideIn>& t) {
    t.Field("from", &SlideIn::from).Field("duration", &SlideIn::duration);
}

void SlideIn::Awake() {
    if (auto* rect = GetGameObject().GetComponent<vk::RectTransform>())
        place_ = rect->anchoredPosition;
    LateUpdate();
}

// After Update, so that the animator's time of this frame is the one shown.
void SlideIn::LateUpdate() {
    auto* rect = GetGameObject().GetComponent<vk::RectTransform>();
    if (!rect) return;
    float left = 0;  // of the way still to go, 1 at the start
    const auto* animator = GetGameObject().GetComponent<vk::Animator>();
    if (animator && animator->IsActiveAndEnabled()) {
        const float done =
            duration > 0
                ? std::clamp(static_cast<float>(animator->GetStateTime()) / duration, 0.0f, 1.0f)
                : 1.0f;
        // Eases out: fast at first, settling gently.
        left = (1 - done) * (1 - done) * (1 - done);
    }
    rect->anchoredPosition = {place_.x + from.x * left, place_.y + from.y * left};
}

}  // namespace game
