#pragma once
// The look pad: an invisible zone (a raycast Image, the other half of the
// screen) whose finger turns the view. Each move of the finger that holds it
// adds to "Mouse X" / "Mouse Y" of vk::InputSystem, as a mouse would (0.1 a pixel,
// right and up positive), times `sensitivity`; a movement axis, so it counts
// for the next frame only and nothing stays behind when the finger lifts. A
// second finger on the pad is kept and ignored, so looking never runs double.

#include <string>

#include "engine/core/reflection.h"
#include "engine/ui/pointer_target.h"

namespace vk {

class TouchLookPad : public PointerTarget {
public:
    float sensitivity = 1;  // times a mouse's 0.1 a pixel
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";

    static void Reflect(TypeBuilder<TouchLookPad>& t);

    bool IsHeld() const { return pointer_ >= 0; }
    void Release() { pointer_ = -1; }

    void OnDisable() override { Release(); }
    bool OnPointerDown(const Pointer& pointer) override;
    void OnPointerMove(const Pointer& pointer) override;
    void OnPointerUp(const Pointer& pointer, bool over) override;
    void OnPointerCancel(const Pointer& pointer) override;

private:
    int pointer_ = -1;
};

}  // namespace vk
