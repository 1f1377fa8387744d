#pragma once
// A button: a click on release over the same button that was pressed, while
// it is interactable. Its look tints its target graphic by state. It is a
// pointer target: the press keeps its pointer, so sliding off and back on
// before lifting still clicks. The click runs at the release, between frames:
//
//   frame | event                                  | pressed | click fired
//   1     | pointer 0 down on the button           | yes     | -
//   2     | pointer 0 moves off it (still held)    | yes     | -
//   3     | pointer 0 moves back and lifts on it   | no      | yes
//   4     | pointer 1 down on it, lifts beside it  | no      | no
//   5     | pointer 1 down, pointer 2 down on it   | yes     | -
//   6     | pointer 1 lifts on it                  | yes     | yes (2 still holds it)
//   7     | pointer 2 cancelled (focus lost)       | no      | no
//   8     | down while not interactable            | no      | no (the pointer goes free)

#include "engine/core/event.h"
#include "engine/core/reflection.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_target.h"

namespace vk {

struct ButtonColors {
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Button : public PointerTarget {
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

    void Click();

    bool OnPointerDown(const Pointer& pointer) override;
    void OnPointerUp(const Pointer& pointer, bool over) override;
    void OnPointerCancel(const Pointer& pointer) override;

private:
    int pressedBy_ = 0;  // pointers holding it
};

}  // namespace vk
