/*
 * Turns the drag of one finger into view axis deltas. pointer_ holds that finger's id, or -1 when
 * the pad is free: a press claims it, moves count for the matching id, and a lift, a cancel or a
 * disable frees it.
 */
#include "kits/touch/touch_look_pad.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_system.h"
#include "kits/touch/touch_controls.h"

namespace vk {

void TouchLookPad::Reflect(TypeBuilder<TouchLookPad>& t) {
    t.Base<PointerTarget>()
        .Field("sensitivity", &TouchLookPad::sensitivity)
        .Field("horizontalAxis", &TouchLookPad::horizontalAxis)
        .Field("verticalAxis", &TouchLookPad::verticalAxis)
        .Property("held", &TouchLookPad::IsHeld)
        .Method("Release", &TouchLookPad::Release);
}

bool TouchLookPad::OnPointerDown(const Pointer& pointer) {
    // A later finger must not take over from the one already turning the view.
    if (!IsHeld()) pointer_ = pointer.id;
    return true;
}

void TouchLookPad::OnPointerMove(const Pointer& pointer) {
    if (pointer.id != pointer_) return;
    // Screen y grows downwards; "Mouse Y" grows upwards.
    const float perPixel = UiSystem::kAxisPerPixel * sensitivity;
    InputSystem& input = GetWorld().GetSystem<InputSystem>();
    input.AddAxisDelta(horizontalAxis, pointer.delta.x * perPixel);
    // At 0.1 a pixel and sensitivity 2, a finger moving up 10 pixels (delta.y -10) adds +2.
    input.AddAxisDelta(verticalAxis, -pointer.delta.y * perPixel);
}

void TouchLookPad::OnPointerUp(const Pointer& pointer, bool /*over*/) {
    if (pointer.id == pointer_) Release();
}

void TouchLookPad::OnPointerCancel(const Pointer& pointer) {
    if (pointer.id == pointer_) Release();
}

}  // namespace vk
