#pragma once
// A canvas: the root of a UI tree drawn over the 3D view. Switching the
// component off hides everything on it at once (and it takes no pointer).
// Canvases draw in `sortingOrder`, higher on top; inside a canvas later
// siblings draw over earlier ones.
//
// Layout is in reference-resolution units, scaled to the screen as a phone
// game's canvas scaler does:
//   MatchWidthOrHeight: scale = 2^lerp(log2(w/refW), log2(h/refH), match)
//   Expand: scale = min(w/refW, h/refH): the whole reference rect fits on any
//           shape of screen, the canvas growing past it along the longer side
//   Shrink: scale = max(w/refW, h/refH): the canvas never larger than the reference

#include "engine/core/reflection.h"
#include "engine/core/vector.h"

namespace vk {

enum class ScreenMatchMode : uint8_t { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public Component {
public:
    int sortingOrder = 0;
    Vec2 referenceResolution{1280, 720};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;  // 0: follow the width, 1: the height

    static void Reflect(TypeBuilder<Canvas>& t);

    // Reference units to screen pixels.
    float GetScaleFactor(Vec2 screenSize) const;
};

}  // namespace vk
