#pragma once
// A UI element that takes pointers (a button, an on-screen joystick, a look
// pad). The UI system hands a pointer to the nearest target over or above the
// raycast graphic the pointer went down on; that target keeps the pointer
// until it lifts, wherever it moves (a thumb on a joystick may leave its
// rectangle), or until the pointer is cancelled:
//
//   pointer 1: down on the joystick -> Down, then every Move, then Up
//   pointer 2: down on a button     -> Down, Up (the button clicks)
//   focus lost, a full-screen ad    -> Cancel for every pointer a target holds
//   target switched off, deactivated or its canvas hidden while holding one
//                                   -> Cancel, then released
//
// A destroyed target hears nothing more: the UI holds it by handle.

#include "engine/core/component.h"
#include "engine/core/vector.h"

namespace vk {

struct Pointer {
    int id = 0;        // 0 the mouse, 1 and up fingers; play scripts' taps are 0
    Vec2 position;     // screen pixels from the top-left, y down
    Vec2 delta{0, 0};  // pixels moved since the pointer's last event (moves only)
};

class PointerTarget : public Component {
public:
    // False lets the pointer go at once (a locked button): no target holds
    // it, and its movement turns the view as a free pointer's does.
    virtual bool OnPointerDown(const Pointer& /*pointer*/) { return true; }
    virtual void OnPointerMove(const Pointer& /*pointer*/) {}
    // `over` is whether the pointer lifted over this target.
    virtual void OnPointerUp(const Pointer& /*pointer*/, bool /*over*/) {}
    virtual void OnPointerCancel(const Pointer& /*pointer*/) {}
};

}  // namespace vk
