/*
 * Works out a UI object's rect from its parent's, each axis on its own, by sizing it, placing its
 * pivot and stepping back to the lower-left corner.
 */
#include "engine/ui/rect_transform.h"

namespace vk {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

Rect RectTransform::GetRectIn(const Rect& parent) const {
    const float left = parent.x + parent.width * anchorMin.x;
    const float bottom = parent.y + parent.height * anchorMin.y;
    // With anchors 0 and 1, a parent 1280 wide and sizeDelta.x -40, the width is 1240. A centred
    // pivot lands at 640, so x is 20: a margin of 20 on both sides.
    const float width = parent.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
    const float height = parent.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
    // The pivot sits at the anchors' reference point plus the offset.
    const float pivotX =
        left + parent.width * (anchorMax.x - anchorMin.x) * pivot.x + anchoredPosition.x;
    const float pivotY =
        bottom + parent.height * (anchorMax.y - anchorMin.y) * pivot.y + anchoredPosition.y;
    return {pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}

}  // namespace vk
