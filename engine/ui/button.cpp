/*
 * Turns pointer events into clicks and picks the tint for the current state. Down adds to
 * pressedBy_, up and cancel take away, and the look is derived from that count and interactable
 * whenever asked. A pointer refused on down is not counted.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"

namespace vk {

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Base<PointerTarget>()
        .Field("interactable", &Button::interactable)
        .Field("colors", &Button::colors)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("onClick", &Button::onClick)
        .Method("Click", &Button::Click);
}

Button::Look Button::GetLook() const {
    if (!interactable) return Look::Disabled;
    return pressedBy_ > 0 ? Look::Pressed : Look::Normal;
}

Color Button::GetTint() const {
    switch (GetLook()) {
        case Look::Pressed:
            return colors.pressedColor;
        case Look::Disabled:
            return colors.disabledColor;
        case Look::Normal:
            break;
    }
    return colors.normalColor;
}

// Null when the reference is empty and the button's own object has no graphic either.
Graphic* Button::GetTargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetGameObject().GetComponent<Graphic>();
}

bool Button::OnPointerDown(const Pointer& /*pointer*/) {
    if (!interactable) return false;
    ++pressedBy_;
    return true;
}

void Button::OnPointerUp(const Pointer& /*pointer*/, bool over) {
    // Released before the click, so onClick listeners already see this pointer gone.
    if (pressedBy_ > 0) --pressedBy_;
    if (over) Click();
}

void Button::OnPointerCancel(const Pointer& /*pointer*/) {
    if (pressedBy_ > 0) --pressedBy_;
}

void Button::Click() {
    // Checked again here because the button may have been disabled since the press, and Click is
    // also called without any pointer.
    if (interactable && IsActiveAndEnabled()) onClick.Invoke();
}

}  // namespace vk
