#include "kits/touch/touch_controls.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/rect_transform.h"

namespace vk {

void TouchControls::Reflect(TypeBuilder<TouchControls>& t) {
    t.Base<PointerTarget>()
        .Property("shown", &TouchControls::IsShown, &TouchControls::SetShown)
        .Property("leftHanded", &TouchControls::IsLeftHanded, &TouchControls::SetLeftHanded)
        .Method("Show", &TouchControls::Show)
        .Method("Hide", &TouchControls::Hide)
        .Method("ToggleShown", &TouchControls::ToggleShown)
        .Method("ToggleLeftHanded", &TouchControls::ToggleLeftHanded)
        .Method("ReleaseAll", &TouchControls::ReleaseAll);
}

Canvas* TouchControls::GetCanvas() const {
    return GetGameObject().GetComponent<Canvas>();
}

bool TouchControls::IsShown() const {
    const Canvas* canvas = GetCanvas();
    return !canvas || canvas->IsEnabled();
}

void TouchControls::SetShown(bool shown) {
    Canvas* canvas = GetCanvas();
    if (!canvas) return;
    canvas->SetEnabled(shown);
    // Not left for the next Update: a game that hides the controls reads
    // zero axes in the same frame.
    Update();
}

void TouchControls::ReleaseAll() {
    UiSystem& ui = GetWorld().GetSystem<UiSystem>();
    const Transform& root = GetTransform();
    for (int id = 0; id < kMaxPointers; ++id) {
        PointerTarget* holder = ui.GetHolder(id);
        if (!holder) continue;
        for (const Transform* t = &holder->GetTransform(); t; t = t->GetParent())
            if (t == &root) {
                ui.PointerCancel(id);
                break;
            }
    }
    hooks_.released.Invoke();
}

void TouchControls::SetLeftHanded(bool leftHanded) {
    if (leftHanded == leftHanded_) return;
    leftHanded_ = leftHanded;
    // Mirrored about the canvas's vertical centre line, so doing it twice is
    // the scene's own layout again.
    for (Transform* child : GetTransform().GetChildren()) {
        RectTransform* rect = child->GetGameObject().GetComponent<RectTransform>();
        if (!rect) continue;
        const float minX = rect->anchorMin.x;
        rect->anchorMin.x = 1 - rect->anchorMax.x;
        rect->anchorMax.x = 1 - minX;
        rect->pivot.x = 1 - rect->pivot.x;
        rect->anchoredPosition.x = -rect->anchoredPosition.x;
    }
    // A thumb on the old joystick place is now on the look pad's: let go.
    ReleaseAll();
}

void TouchControls::Start() {
    wasShown_ = IsShown();
}

void TouchControls::Update() {
    const bool shown = IsShown();
    if (shown == wasShown_) return;
    wasShown_ = shown;
    if (!shown) ReleaseAll();
    hooks_.shownChanged.Invoke(shown);
}

void TouchControls::OnDisable() {
    ReleaseAll();
}

}  // namespace vk
