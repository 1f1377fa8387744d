/*
 * Sweeps the element by rewriting its horizontal anchors: OnEnable restarts the time and measures
 * the width, then Update maps unscaled time to a left edge through GetPlace.
 */
#include "game/screens/activity_bar.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace game {

void ActivityBar::Reflect(vk::TypeBuilder<ActivityBar>& t) {
    t.Field("period", &ActivityBar::period);
}

float ActivityBar::GetPlace(float seconds, float sweep) {
    if (sweep <= 0) return 0;
    // A triangle wave: out along the track in the first half, back in the second.
    const float phase = std::fmod(seconds, sweep) / sweep;
    // With a sweep of 1.4, 0.35 s is phase 0.25 and place 0.5; 1.05 s is phase 0.75 and 0.5 again,
    // heading back.
    return phase < 0.5f ? phase * 2 : 2 - phase * 2;
}

void ActivityBar::OnEnable() {
    seconds_ = 0;
    auto* rect = GetGameObject().GetComponent<vk::RectTransform>();
    // Measured once, before Update first overwrites the anchors it is read from.
    if (rect && width_ < 0) width_ = rect->anchorMax.x - rect->anchorMin.x;
    Update();
}

void ActivityBar::Update() {
    auto* rect = GetGameObject().GetComponent<vk::RectTransform>();
    if (!rect || width_ < 0) return;
    seconds_ += GetWorld().GetClock().GetUnscaledDeltaTime();
    const float left = GetPlace(seconds_, period) * (1 - width_);
    rect->anchorMin.x = left;
    rect->anchorMax.x = left + width_;
}

}  // namespace game
