#pragma once
// A floating joystick: an invisible zone (a raycast Image, half the screen)
// that takes the first finger landing on it. The visible base jumps to where
// the thumb lands and the knob shows the deflection; "Horizontal" and
// "Vertical" of vk::InputSystem hold the deflection while the finger is down and go
// back to 0 when it lifts, is cancelled, or the canvas is hidden. Fingers are
// followed by id: a second finger on the zone is kept and ignored, and the
// first one lifting (or the second) never leaves the other's effect behind.
//
// Deflection = (thumb - landing point) / radius, clamped to the unit disc;
// inside `deadZone` (a fraction of the radius) it reads 0, beyond it is
// rescaled so the rim reads 1. Axes change at the event (between frames),
// so the next Update reads them. R is the radius; y is up:
//
//   frame | before the frame                         | Horizontal, Vertical | base, knob
//   1     | finger 1 down at P on the zone           | 0, 0                 | base at P, knob
//   centred 2     | finger 1 to P + (0.5R, 0)                | 0.39, 0              | knob 0.5R
//   right 3     | finger 1 to P + (0, 2R), off the zone    | 0, 1                 | knob on the
//   rim, up 4     | finger 2 down on the zone and moving     | 0, 1                 | unchanged:
//   finger 1's 5     | finger 2 lifts                           | 0, 1                 | unchanged
//   6     | finger 1 to P + (0.1R, 0)                | 0, 0 (dead zone)     | knob 0.1R right
//   7     | finger 1 lifts                           | 0, 0                 | base back at rest
//   8     | a finger held, then a cancel             | 0, 0                 | base back at rest

#include <string>

#include "engine/core/ref.h"
#include "engine/core/reflection.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/rect_transform.h"

namespace vk {

class TouchJoystick : public PointerTarget {
public:
    float radius = 110;  // full deflection, reference units (a thumb's reach)
    float deadZone = 0.18f;
    // Both optional: without them the stick works unseen.
    Ref<RectTransform> base;  // moves to the thumb; at rest where the scene puts it
    Ref<RectTransform> knob;  // a child of the base, offset by the deflection
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";

    static void Reflect(TypeBuilder<TouchJoystick>& t);

    bool IsHeld() const { return pointer_ >= 0; }
    // The axes' values: rescaled past the dead zone.
    Vec2 GetValue() const { return value_; }
    // The thumb's offset in radii, clamped to the unit disc (what the knob shows).
    Vec2 GetDeflection() const { return deflection_; }
    // The finger lets go: axes 0, base back at rest.
    void Release();

    // The dead zone and rescale, for a deflection in radii (y up).
    static Vec2 Shape(Vec2 deflection, float deadZone);

    void Start() override;
    void OnDisable() override;
    bool OnPointerDown(const Pointer& pointer) override;
    void OnPointerMove(const Pointer& pointer) override;
    void OnPointerUp(const Pointer& pointer, bool over) override;
    void OnPointerCancel(const Pointer& pointer) override;

private:
    void Follow(Vec2 screenPoint);
    void Write(Vec2 value);

    int pointer_ = -1;
    Vec2 origin_{0, 0};  // screen pixels where the thumb landed
    Vec2 value_{0, 0};
    Vec2 deflection_{0, 0};
    Vec2 restPosition_{0, 0};
    bool started_ = false;
};

}  // namespace vk
