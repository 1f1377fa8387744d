/*
 * Computes how many screen pixels one layout unit takes, from the screen size and the canvas's
 * reference resolution.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace vk {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

float Canvas::GetScaleFactor(Vec2 screenSize) const {
    // A zero or negative size would break the divisions and logarithms below, so the scale falls
    // back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 ||
        screenSize.y <= 0)
        return 1.0f;
    const float byWidth = screenSize.x / referenceResolution.x;
    const float byHeight = screenSize.y / referenceResolution.y;
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(byWidth, byHeight);
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(byWidth, byHeight);
    // Blending logarithms makes double and half cancel out. A 2560x720 screen against 1280x720
    // gives logs 1 and 0, so match 0.5 yields 2^0.5, about 1.41; Expand would give 1 and Shrink 2.
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    const float match =
        matchWidthOrHeight < 0 ? 0 : (matchWidthOrHeight > 1 ? 1 : matchWidthOrHeight);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace vk
