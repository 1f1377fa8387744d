#pragma once
// The window's input: SDL's mouse, keyboard, touch and game-controller events
// become one stream of pointer events for the UI and the named axes and back
// key of vk::InputSystem, so that whatever reads them (menus, touch controls) has
// one source whatever the device.
//
//   device              | becomes
//   left mouse button   | pointer 0 down / up at the cursor
//   a finger            | pointer 1, 2, ... down / up where it touches
//   mouse or finger move| that pointer's move: to the UI target holding it, else
//                       | "Mouse X" / "Mouse Y" movement, 0.1 a pixel (right and up positive)
//   mouse hovering      | nothing, unless the game locks the pointer: then "Mouse X" / "Mouse Y"
//   A D, arrows, stick  | "Horizontal" held (-1..1); W S, arrows, stick: "Vertical"
//   right stick         | "Mouse X" / "Mouse Y" movement, 15 a second at full tilt
//   Escape, AC Back,    | the back key
//   controller B / Back |
//   focus lost / back   | the app to the background (pause notification), every key and
//                       | pointer let go; focus back: the app returns
//   a screen cover up   | every pointer the UI holds cancelled (checked each frame)
//
// Coordinates become drawable pixels (the UI's), whatever the window's scale.
// SDL is told not to turn touches into mouse events and back, and any such
// event that still comes is dropped, so a tap arrives once.

#include <SDL.h>

#include <functional>
#include <vector>

#include "engine/core/vector.h"
#include "engine/ui/ui_system.h"

namespace vk {

class App;

struct PointerEvent {
    enum class Phase : uint8_t { Down, Up, Cancel, Move };
    Phase phase = Phase::Down;
    int pointer = 0;
    Vec2 position;     // drawable pixels from the top-left
    Vec2 delta{0, 0};  // moves: drawable pixels since the last
};

// What an event asks of the window itself.
enum class WindowCommand : uint8_t { None, Quit, ToggleOverlay, ToggleFullscreen, Screenshot };

class SdlInput {
public:
    static constexpr float kPointerAxisPerPixel = UiSystem::kAxisPerPixel;
    static constexpr float kStickLookPerSecond = 15;
    static constexpr float kStickDeadZone = 0.2f;

    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Sees each pointer event before the UI; true for a down takes the
    // pointer (its moves, up or cancel then come here too, not to the UI). What covers the game (a
    // full-screen ad) or a tool window takes pointers this way.
    using PointerFilter = std::function<bool(const PointerEvent&)>;
    void SetPointerFilter(PointerFilter filter) { filter_ = std::move(filter); }

    // The window's size in its own units and in drawable pixels.
    void SetSizes(Vec2 window, Vec2 drawable);

    WindowCommand Handle(const SDL_Event& event, App& app);
    // Before each frame: a held stick's look becomes this frame's movement;
    // a screen cover come up takes every pointer from the UI.
    void BeginFrame(App& app, float deltaTime);

private:
    struct Pressed {
        int pointer;
        bool filtered;  // taken by the filter, not the UI
    };
    void Pointer(App& app, PointerEvent event);
    void LetGo(App& app);
    void UpdateHeldAxes(App& app);
    int FingerPointer(SDL_FingerID finger, bool add);
    bool Held(SDL_Scancode code) const;

    PointerFilter filter_;
    Vec2 window_{1280, 720};
    Vec2 drawable_{1280, 720};
    std::vector<Pressed> pressed_;
    std::vector<SDL_FingerID> fingers_;  // pointer 1 + index
    std::vector<SDL_Scancode> keys_;     // held movement keys
    float stick_[4] = {};                // left x, left y, right x, right y
    std::vector<SDL_GameController*> controllers_;
};

}  // namespace vk
