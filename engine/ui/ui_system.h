#pragma once
// The UI of one world: which graphics show where on the screen, and the
// pointer (mouse, touch, play-script taps) reaching buttons. Screen
// coordinates are pixels from the top-left corner, y down, as windows and
// touch screens give them.

#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace vk {

class World;

struct UiDrawItem {
    Graphic* graphic;
    Rect rect;  // screen pixels, y from the top
    float scale;  // reference units to pixels, times the element's scale (font sizes scale by it)
    Color color;  // the graphic's colour, tinted by its button's look
};

class UiSystem {
public:
    explicit UiSystem(World& world) : world_(world) {}

    void SetScreenSize(Vec2 pixels) { screen_ = pixels; }
    Vec2 GetScreenSize() const { return screen_; }

    // Every graphic that shows, back to front.
    std::vector<UiDrawItem> CollectDrawList() const;
    // The object's rect on screen, when it is on a shown canvas.
    std::optional<Rect> GetScreenRect(const GameObject& object) const;

    struct Hit {
        Graphic* graphic = nullptr;  // the topmost raycast target under the point
        Button* button = nullptr;    // the button it belongs to (itself or a parent), if any
    };
    Hit HitTest(Vec2 screenPoint) const;

    // A click happens on release over the same button that took the press.
    void PointerDown(int pointer, Vec2 screenPoint);
    void PointerUp(int pointer, Vec2 screenPoint);
    void PointerCancel(int pointer);

private:
    World& world_;
    Vec2 screen_{1280, 720};
    std::unordered_map<int, Ref<Button>> pressed_;
};

}  // namespace vk
