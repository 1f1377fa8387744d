#pragma once
// The UI of one world: which graphics show where on the screen, and the
// pointers (mouse, touch, play-script taps) reaching its pointer targets
// (buttons, joysticks). Screen coordinates are pixels from the top-left
// corner, y down, as windows and touch screens give them. A world system:
// components find it with world.GetSystem<vk::UiSystem>().
//
// Per pointer id: a down hit-tests the topmost raycast graphic; the nearest
// pointer target on it or its parents takes the pointer and keeps it until
// up or cancel, so its moves reach that target wherever they go. A pointer
// that no target holds (the mouse hovering, a finger on the bare scene)
// turns the view: its movement is "Mouse X" / "Mouse Y" of vk::InputSystem.

#include <map>
#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/back_action.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/rect_transform.h"

namespace vk {

struct UiDrawItem {
    Graphic* graphic;
    Rect rect;    // screen pixels, y from the top
    float scale;  // reference units to pixels, times the element's scale (font sizes scale by it)
    Color color;  // the graphic's colour, tinted by its button's look
};

class UiSystem : public WorldSystem {
public:
    // Movement of a pointer no target holds, as "Mouse X" / "Mouse Y" per
    // pixel (right and up positive).
    static constexpr float kAxisPerPixel = 0.1f;

    explicit UiSystem(World& world) : world_(world) {}

    void SetScreenSize(Vec2 pixels) { screen_ = pixels; }
    Vec2 GetScreenSize() const { return screen_; }

    // Every graphic that shows, back to front.
    std::vector<UiDrawItem> CollectDrawList() const;
    // The object's rect on screen, when it is on a shown canvas.
    std::optional<Rect> GetScreenRect(const GameObject& object) const;
    // Whether the object shows: active, and every canvas from it up switched on.
    static bool IsOnShownCanvas(const GameObject& object);
    // Reference units to screen pixels under the root canvas above the object (1 without one).
    float GetScaleFactor(const GameObject& object) const;

    struct Hit {
        Graphic* graphic = nullptr;       // the topmost raycast target under the point
        Button* button = nullptr;         // the button it belongs to (itself or a parent), if any
        PointerTarget* target = nullptr;  // the target a pointer down here goes to, if any
    };
    Hit HitTest(Vec2 screenPoint) const;

    // A down on a pointer already down cancels it first. `delta` is the
    // device's own movement in pixels (a locked mouse moves without its
    // position changing).
    void PointerDown(int pointer, Vec2 screenPoint);
    void PointerMove(int pointer, Vec2 screenPoint, Vec2 delta);
    void PointerUp(int pointer, Vec2 screenPoint);
    void PointerCancel(int pointer);
    // Every held pointer cancelled: focus lost, a full-screen ad over the game.
    void CancelAll();
    // The target holding the pointer, if any.
    PointerTarget* GetHolder(int pointer) const;

    // The back key: the back action of the topmost shown panel that has one
    // (drawn last: the higher canvas, then later in the tree) presses its button.
    // False when no shown panel has one.
    bool PressBack();
    // That back action, or nullptr.
    BackAction* FindBackAction() const;

    // A holder switched off, deactivated, hidden with its canvas or destroyed since
    // lets its pointer go.
    void BeginFrame(World& world) override;
    // The back key of the frame (vk::InputSystem) acts after the components' updates.
    void AfterUpdate(World& world) override;

private:
    struct Held {
        Ref<PointerTarget> target;
        Vec2 position;  // last seen
    };
    // The holder of `pointer` while it may still hold it; else it hears a
    // cancel (if it still lives) and the pointer goes free.
    PointerTarget* CheckHolder(int pointer);

    World& world_;
    Vec2 screen_{1280, 720};
    std::map<int, Held> held_;  // by id: cancels go out in a fixed order
};

}  // namespace vk
