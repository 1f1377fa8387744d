#include "kits/touch/touch_joystick.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "kits/touch/touch_controls.h"

namespace vk {

void TouchJoystick::Reflect(TypeBuilder<TouchJoystick>& t) {
    t.Base<PointerTarget>()
        .Field("radius", &TouchJoystick::radius)
        .Field("deadZone", &TouchJoystick::deadZone)
        .Field("base", &TouchJoystick::base)
        .Field("knob", &TouchJoystick::knob)
        .Field("horizontalAxis", &TouchJoystick::horizontalAxis)
        .Field("verticalAxis", &TouchJoystick::verticalAxis)
        .Property("held", &TouchJoystick::IsHeld)
        .Method("Release", &TouchJoystick::Release);
}

Vec2 TouchJoystick::Shape(Vec2 d, float deadZone) {
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length > 1) {
        d = {d.x / length, d.y / length};
        length = 1;
    }
    if (length <= deadZone || deadZone >= 1) return {0, 0};
    const float scale = (length - deadZone) / (1 - deadZone) / length;
    return {d.x * scale, d.y * scale};
}

void TouchJoystick::Start() {
    if (RectTransform* b = base.Get()) restPosition_ = b->anchoredPosition;
    // A stick is round: square plain panels for the base and the knob are drawn as circles.
    for (RectTransform* part : {base.Get(), knob.Get()})
        if (Image* image = part ? part->GetGameObject().GetComponent<Image>() : nullptr)
            if (image->shape == ImageShape::Rectangle) image->shape = ImageShape::Circle;
    started_ = true;
}

void TouchJoystick::OnDisable() {
    Release();
}

bool TouchJoystick::OnPointerDown(const Pointer& pointer) {
    // A second finger is kept (it must not turn the view) but moves nothing.
    if (IsHeld()) return true;
    if (!started_) Start();
    pointer_ = pointer.id;
    origin_ = pointer.position;
    UiSystem& ui = GetWorld().GetSystem<UiSystem>();
    if (RectTransform* b = base.Get()) {
        // The base's centre goes under the thumb; screen y is down, layout y up.
        if (std::optional<Rect> rect = ui.GetScreenRect(b->GetGameObject())) {
            const float scale = ui.GetScaleFactor(GetGameObject());
            const Vec2 centre = rect->GetCenter();
            b->anchoredPosition = {b->anchoredPosition.x + (origin_.x - centre.x) / scale,
                                   b->anchoredPosition.y - (origin_.y - centre.y) / scale};
        }
    }
    Follow(origin_);
    return true;
}

void TouchJoystick::OnPointerMove(const Pointer& pointer) {
    // A canvas switched off lets the finger go through the UI system's cancel.
    if (pointer.id == pointer_) Follow(pointer.position);
}

void TouchJoystick::OnPointerUp(const Pointer& pointer, bool /*over*/) {
    if (pointer.id == pointer_) Release();
}

void TouchJoystick::OnPointerCancel(const Pointer& pointer) {
    if (pointer.id == pointer_) Release();
}

void TouchJoystick::Follow(Vec2 point) {
    const float pixels = radius * GetWorld().GetSystem<UiSystem>().GetScaleFactor(GetGameObject());
    Vec2 d{0, 0};
    if (pixels > 0) d = {(point.x - origin_.x) / pixels, -(point.y - origin_.y) / pixels};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    deflection_ = length > 1 ? Vec2{d.x / length, d.y / length} : d;
    if (RectTransform* k = knob.Get())
        k->anchoredPosition = {deflection_.x * radius, deflection_.y * radius};
    Write(Shape(d, deadZone));
}

void TouchJoystick::Write(Vec2 value) {
    value_ = value;
    InputSystem& input = GetWorld().GetSystem<InputSystem>();
    input.SetAxis(horizontalAxis, value.x);
    input.SetAxis(verticalAxis, value.y);
}

void TouchJoystick::Release() {
    const bool wasHeld = IsHeld();
    pointer_ = -1;
    deflection_ = {0, 0};
    if (RectTransform* k = knob.Get()) k->anchoredPosition = {0, 0};
    if (RectTransform* b = base.Get(); b && started_) b->anchoredPosition = restPosition_;
    // Only a stick that was held writes its 0: a keyboard's held keys stay.
    if (wasHeld) Write({0, 0});
}

}  // namespace vk
