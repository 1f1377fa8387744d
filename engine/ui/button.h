#pragma once
// A button: a click on release over the same button that was pressed, while
// it is interactable. Its look tints its target graphic by state.

#include "engine/core/event.h"
#include "engine/core/reflection.h"
#include "engine/ui/graphic.h"

namespace vk {

struct ButtonColors {
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Button : public Component {
public:
    enum class Look : uint8_t { Normal, Pressed, Disabled };

    bool interactable = true;
    ButtonColors colors;
    Ref<Graphic> targetGraphic;  // empty: the graphic on the button's own object
    Event onClick;

    static void Reflect(TypeBuilder<Button>& t);

    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    Look GetLook() const;
    Color GetTint() const;
    Graphic* GetTargetGraphic() const;

    // Called by the UI's pointer handling.
    void SetPressed(bool pressed) { pressed_ = pressed; }
    void Click();

private:
    bool pressed_ = false;
};

}  // namespace vk
