#pragma once
// The rect layout of a UI object, relative to its parent's rect: anchors as
// fractions of the parent (min corner, max corner), a pivot as a fraction of
// the own rect, an offset of the pivot from the anchors, and the size beyond
// the anchors' span. Units are reference-resolution pixels, y up.
//   anchors together (min == max): a fixed-size rect at a point of the parent
//   anchors apart: the rect stretches with the parent; size adds to the span

#include "engine/core/reflection.h"
#include "engine/core/vector.h"

namespace vk {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size
    bool Contains(Vec2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    Vec2 GetCenter() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    static void Reflect(TypeBuilder<RectTransform>& t);

    // The rect inside a parent rect.
    Rect GetRectIn(const Rect& parent) const;
};

}  // namespace vk
