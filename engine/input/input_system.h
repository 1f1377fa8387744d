#pragma once
// Named input axes, buttons and the back key of one world, the one source the game
// reads whatever the device: the window's front end feeds it from mouse,
// keyboard, touch and controllers, play scripts and tests feed it directly.
//
//   auto& input = world.GetSystem<vk::InputSystem>();
//   float x = input.GetAxis("Horizontal");   // -1..1, held keys or a stick
//   float dx = input.GetAxis("Mouse X");     // this frame's movement
//
// Held values stay until they are set again; movement deltas, buttons and
// the back key count for the frame after they arrive and are cleared at its end:
//
//   frame | front end (before Step)   | game's Update reads  | EndFrame
//   N     | AddAxisDelta("Mouse X",2) | GetAxis -> 2         | delta cleared
//   N+1   | -                         | GetAxis -> 0         |

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace vk {

class InputSystem : public WorldSystem {
public:
    explicit InputSystem(World& /*world*/) {}

    // The axes every front end provides; a name outside these is still a
    // valid axis that simply reads 0 until something sets it.
    static constexpr std::string_view kHorizontal = "Horizontal";
    static constexpr std::string_view kVertical = "Vertical";
    static constexpr std::string_view kMouseX = "Mouse X";
    static constexpr std::string_view kMouseY = "Mouse Y";
    // The act-on-what-the-reticle-is-on button: E, a controller's A.
    static constexpr std::string_view kInteract = "Interact";

    // Held value plus this frame's movement.
    float GetAxis(std::string_view name) const;
    // A held value (a key down, a stick's position): clamped to -1..1.
    void SetAxis(std::string_view name, float value);
    // Movement since the last frame (mouse, a finger's drag, a stick's look):
    // summed until the end of the frame, unclamped.
    void AddAxisDelta(std::string_view name, float delta);
    // Every held value back to 0 (focus lost: no key stays down).
    void ReleaseAll();

    // The game asks for the pointer locked to the window and hidden (a camera
    // turned by the mouse); the window's front end honours it and may let go
    // (focus lost) until the game asks again.
    void SetCursorLocked(bool locked) { cursorLocked_ = locked; }
    bool IsCursorLocked() const { return cursorLocked_; }

    // Escape or a phone's back key, once for the frame after it came.
    void PressBack() { backPending_ = true; }
    bool GetBackDown() const { return backDown_; }

    // A named button pressed (a key, a controller button): like the back key,
    // it counts once, for the frame after it came, however often it came.
    void PressButton(std::string_view name);
    bool GetButtonDown(std::string_view name) const;

    // What arrived since the last frame becomes this frame's input.
    void BeginFrame(World& world) override;
    void EndFrame(World& world) override;

private:
    struct Axis {
        std::string name;
        float held = 0;
        float delta = 0;         // this frame's
        float pendingDelta = 0;  // arrived since, counts next frame
    };
    Axis& Find(std::string_view name);
    const Axis* FindConst(std::string_view name) const;

    std::vector<Axis> axes_;
    std::vector<std::string> buttonsPending_;
    std::vector<std::string> buttonsDown_;  // this frame's
    bool backPending_ = false;
    bool backDown_ = false;
    bool cursorLocked_ = false;
};

}  // namespace vk
