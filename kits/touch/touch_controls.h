#pragma once
// The touch controls' canvas: one Canvas carrying every on-screen control (a
// TouchJoystick, a TouchLookPad, action Buttons), shown or hidden as a whole
// by the Canvas component's enabled flag. TouchControls sits beside the
// Canvas and the canvas's own transparent full-screen Image:
//
//   - a finger that lands on no control lands on that Image and is kept here,
//     doing nothing (it neither turns the view nor reaches the scene);
//   - the Canvas switched off (by `shown`, or by anyone) lets go of every
//     finger its controls hold and zeroes their axes, at once or, when the
//     flag was flipped directly, before the next Update of the controls;
//   - `leftHanded` mirrors the canvas's top-level elements: the joystick goes
//     right, the look pad left, the buttons across.
//
// The game listens through GetHooks(); nothing need listen.

#include "engine/core/reflection.h"
#include "engine/core/signal.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_system.h"

namespace vk {

struct TouchHooks {
    // The canvas was shown (true) or hidden (false), raised when the change is seen.
    Signal<bool> shownChanged;
    // Every control let go at once: the canvas hidden, or a cancel (focus lost, an ad).
    Signal<> released;
};

class TouchControls : public PointerTarget {
public:
    // Pointer ids the controls look through when they let go; the window keeps ids small.
    static constexpr int kMaxPointers = 32;

    static void Reflect(TypeBuilder<TouchControls>& t);

    TouchHooks& GetHooks() { return hooks_; }

    bool IsShown() const;
    void SetShown(bool shown);
    void Show() { SetShown(true); }
    void Hide() { SetShown(false); }
    void ToggleShown() { SetShown(!IsShown()); }
    bool IsLeftHanded() const { return leftHanded_; }
    void SetLeftHanded(bool leftHanded);
    void ToggleLeftHanded() { SetLeftHanded(!leftHanded_); }
    // Every pointer a control of this canvas holds is cancelled (each control
    // lets go and zeroes its axes).
    void ReleaseAll();

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Fingers that land on no control are kept and ignored. The mouse and
    // play-script taps (pointer 0) pass: a drag on the bare scene still looks.
    bool OnPointerDown(const Pointer& pointer) override { return pointer.id != 0; }

private:
    Canvas* GetCanvas() const;

    TouchHooks hooks_;
    bool leftHanded_ = false;
    bool wasShown_ = true;
};

}  // namespace vk
