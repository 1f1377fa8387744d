#include "engine/ui/button.h"

#include "engine/core/game_object.h"

namespace vk {

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable)
        .Field("colors", &Button::colors)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("onClick", &Button::onClick)
        .Method("Click", &Button::Click);
}

Button::Look Button::GetLook() const {
    if (!interactable) return Look::Disabled;
    return pressed_ ? Look::Pressed : Look::Normal;
}

Color Button::GetTint() const {
    switch (GetLook()) {
        case Look::Pressed: return colors.pressedColor;
        case Look::Disabled: return colors.disabledColor;
        case Look::Normal: break;
    }
    return colors.normalColor;
}

Graphic* Button::GetTargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetGameObject().GetComponent<Graphic>();
}

void Button::Click() {
    if (interactable && IsActiveAndEnabled()) onClick.Invoke();
}

}  // namespace vk
