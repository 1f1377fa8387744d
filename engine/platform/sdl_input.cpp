/*
 * Turns SDL events into pointer calls on the UI, axes and buttons on the input system, and
 * background changes on the app. Handle takes one event at a time and returns a command when the
 * window's owner has to act. Mouse and fingers share one path, Pointer, which remembers who took
 * each press so that the rest of the gesture goes to the same place. Keys and sticks are kept as
 * held state: movement is written again whenever that state changes, while the look stick is
 * applied by BeginFrame each frame. LetGo drops all of this state before the app goes to the
 * background.
 */
#include "engine/platform/sdl_input.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input_system.h"
#include "engine/platform/app.h"

namespace vk {
namespace {

float StickValue(Sint16 raw) {
    // Sint16 goes down to -32768, which divides to just under -1, so the clamp keeps both ends
    // equal.
    const float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
    // Without the rescaling below, output would jump from 0 to the dead zone's size at its edge.
    // With it, output grows from 0 there, and a raw 32767 gives (1 - zone) / (1 - zone) = 1.
    if (std::fabs(v) < SdlInput::kStickDeadZone) return 0;
    // Rescaled past the dead zone, so the stick still reaches 1.
    return (v - std::copysign(SdlInput::kStickDeadZone, v)) / (1 - SdlInput::kStickDeadZone);
}

bool IsMovementKey(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_W:
        case SDL_SCANCODE_A:
        case SDL_SCANCODE_S:
        case SDL_SCANCODE_D:
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_RIGHT:
            return true;
        default:
            return false;
    }
}

}  // namespace

SdlInput::~SdlInput() {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
}

void SdlInput::SetSizes(Vec2 window, Vec2 drawable) {
    // A size that is not positive is ignored and the last good one stays; window_ is a divisor
    // when mouse positions are scaled.
    if (window.x > 0 && window.y > 0) window_ = window;
    if (drawable.x > 0 && drawable.y > 0) drawable_ = drawable;
}

bool SdlInput::Held(SDL_Scancode code) const {
    return std::find(keys_.begin(), keys_.end(), code) != keys_.end();
}

// Maps SDL's finger id to a small pointer id, slot index plus one, because 0 is the mouse. Fingers
// 7 and 9 become pointers 1 and 2; when 7 lifts, its slot turns to -1 and a new finger 12 becomes
// pointer 1 while 9 stays 2. An unknown finger gives -1 unless `add` is set.
int SdlInput::FingerPointer(SDL_FingerID finger, bool add) {
    for (size_t n = 0; n < fingers_.size(); ++n)
        if (fingers_[n] == finger) return static_cast<int>(n) + 1;
    if (!add) return -1;
    // A slot freed by a lifted finger is used again, so ids stay small.
    for (size_t n = 0; n < fingers_.size(); ++n)
        if (fingers_[n] == -1) {
            fingers_[n] = finger;
            return static_cast<int>(n) + 1;
        }
    fingers_.push_back(finger);
    return static_cast<int>(fingers_.size());
}

void SdlInput::UpdateHeldAxes(App& app) {
    if (!app.HasWorld()) return;
    InputSystem& input = app.GetWorld().GetSystem<InputSystem>();
    // Worked out from everything held, not from the one key that changed: with D and Right both
    // down, letting go of D still leaves 1, and A with D gives 0.
    const float keyX = (Held(SDL_SCANCODE_D) || Held(SDL_SCANCODE_RIGHT) ? 1.0f : 0.0f) -
                       (Held(SDL_SCANCODE_A) || Held(SDL_SCANCODE_LEFT) ? 1.0f : 0.0f);
    const float keyY = (Held(SDL_SCANCODE_W) || Held(SDL_SCANCODE_UP) ? 1.0f : 0.0f) -
                       (Held(SDL_SCANCODE_S) || Held(SDL_SCANCODE_DOWN) ? 1.0f : 0.0f);
    // The stick's y grows downwards; "Vertical" grows forwards.
    input.SetAxis(InputSystem::kHorizontal, keyX + stick_[0]);
    // A stick pushed fully forward reads -1, so subtracting it gives 1, the same as W.
    input.SetAxis(InputSystem::kVertical, keyY - stick_[1]);
}

// Who gets a gesture is settled at its Down and kept in pressed_ until the Up or Cancel. A press
// the filter took sends its moves and its end to the filter, and the UI hears nothing of it.
void SdlInput::Pointer(App& app, PointerEvent event) {
    if (!app.HasWorld()) return;
    auto it = std::find_if(pressed_.begin(), pressed_.end(),
                           [&](const Pressed& p) { return p.pointer == event.pointer; });
    UiSystem& ui = app.GetUi();
    if (event.phase == PointerEvent::Phase::Down) {
        // A second Down without an Up between replaces the old entry, so a pointer has at most
        // one.
        if (it != pressed_.end()) pressed_.erase(it);
        const bool taken = filter_ && filter_(event);
        pressed_.push_back({event.pointer, taken});
        // What covers the game takes the touch even without a filter to act on it.
        if (!taken && app.GetScreenCover().empty()) ui.PointerDown(event.pointer, event.position);
        return;
    }
    // Copied out here because the erase further down makes `it` invalid before the value is used.
    const bool filtered = it != pressed_.end() && it->filtered;
    if (event.phase == PointerEvent::Phase::Move) {
        if (filtered) {
            if (filter_) filter_(event);
            return;
        }
        // A hovering mouse turns nothing unless the game holds the pointer
        // locked, so menus stay clickable; a drag (button held) goes on to
        // whatever took the press, or turns the view from the bare scene.
        const bool hovering = event.pointer == 0 && it == pressed_.end();
        if (hovering && !app.GetWorld().GetSystem<InputSystem>().IsCursorLocked()) return;
        ui.PointerMove(event.pointer, event.position, event.delta);
        return;
    }
    // An end without a known press is dropped, such as the button coming up after LetGo has
    // already cancelled its press.
    if (it == pressed_.end()) return;
    pressed_.erase(it);
    if (filtered) {
        if (filter_) filter_(event);
    } else if (event.phase == PointerEvent::Phase::Up) {
        ui.PointerUp(event.pointer, event.position);
    } else {
        ui.PointerCancel(event.pointer);
    }
}

void SdlInput::LetGo(App& app) {
    // A copy, because Pointer erases from pressed_ on each Cancel and would break a loop over it.
    std::vector<Pressed> pressed = pressed_;
    for (const Pressed& p : pressed) Pointer(app, {PointerEvent::Phase::Cancel, p.pointer, {}});
    pressed_.clear();
    std::fill(fingers_.begin(), fingers_.end(), -1);
    // A key released while the window is away may never be reported here, and would otherwise
    // count as held on return.
    keys_.clear();
    std::fill(std::begin(stick_), std::end(stick_), 0.0f);
    if (app.HasWorld()) {
        // Pointers the UI holds that this front end never saw go down too (a play script's).
        app.GetUi().CancelAll();
        InputSystem& input = app.GetWorld().GetSystem<InputSystem>();
        input.ReleaseAll();
        // The pointer is free while away; the game asks again once frames run.
        input.SetCursorLocked(false);
    }
}

WindowCommand SdlInput::Handle(const SDL_Event& e, App& app) {
    // Mouse events come in window units.
    const auto toPixels = [&](Sint32 x, Sint32 y) {
        // With a 1280 by 720 window drawn at 2560 by 1440, a click at (100, 50) becomes (200,
        // 100). Relative motion goes through the same scaling.
        return Vec2{static_cast<float>(x) * drawable_.x / window_.x,
                    static_cast<float>(y) * drawable_.y / window_.y};
    };
    InputSystem* input = app.HasWorld() ? &app.GetWorld().GetSystem<InputSystem>() : nullptr;
    switch (e.type) {
        case SDL_QUIT:
            return WindowCommand::Quit;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Before SetBackground, so that presses are cancelled before the components hear
                // the pause. Some systems report both a lost focus and a move to the background;
                // the second SetBackground(true) then changes nothing.
                LetGo(app);
                app.SetBackground(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                app.SetBackground(false);
            }
            return WindowCommand::None;
        case SDL_APP_WILLENTERBACKGROUND:
            LetGo(app);
            app.SetBackground(true);
            return WindowCommand::None;
        case SDL_APP_DIDENTERFOREGROUND:
            app.SetBackground(false);
            return WindowCommand::None;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Scancode code = e.key.keysym.scancode;
            if (IsMovementKey(code)) {
                // Erased first on a press too, since key repeat sends more downs: each key is in
                // the list at most once, and one up removes it.
                std::erase(keys_, code);
                if (down) keys_.push_back(code);
                UpdateHeldAxes(app);
                return WindowCommand::None;
            }
            // From here on only the first press counts, so holding Escape goes back one time and
            // not once per repeat.
            if (!down || e.key.repeat) return WindowCommand::None;
            if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK ||
                e.key.keysym.sym == SDLK_AC_BACK) {
                // A full-screen ad over the game keeps the key, as it keeps the touches.
                if (input && app.GetScreenCover().empty()) input->PressBack();
                return WindowCommand::None;
            }
            if (code == SDL_SCANCODE_E) {
                if (input) input->PressButton(InputSystem::kInteract);
                return WindowCommand::None;
            }
            if (code == SDL_SCANCODE_F1) return WindowCommand::ToggleOverlay;
            if (code == SDL_SCANCODE_F11) return WindowCommand::ToggleFullscreen;
            if (code == SDL_SCANCODE_F12) return WindowCommand::Screenshot;
            return WindowCommand::None;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // A touch that SDL still turned into a mouse click came as a finger already.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return WindowCommand::None;
            Pointer(app, {e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Phase::Down
                                                        : PointerEvent::Phase::Up,
                          0, toPixels(e.button.x, e.button.y)});
            return WindowCommand::None;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return WindowCommand::None;
            Pointer(app, {PointerEvent::Phase::Move, 0, toPixels(e.motion.x, e.motion.y),
                          toPixels(e.motion.xrel, e.motion.yrel)});
            return WindowCommand::None;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            // A mouse that SDL still turned into a touch came as a mouse event already.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return WindowCommand::None;
            const bool down = e.type == SDL_FINGERDOWN;
            // Only a Down may claim a slot. The Up of a finger that was never seen going down
            // finds none and is dropped.
            const int pointer = FingerPointer(e.tfinger.fingerId, down);
            if (pointer < 0) return WindowCommand::None;
            // SDL gives finger positions as fractions of the window, so they are multiplied by the
            // drawable size directly: 0.5 on a width of 2560 is 1280.
            Pointer(app, {down ? PointerEvent::Phase::Down : PointerEvent::Phase::Up,
                          pointer,
                          {e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y}});
            if (!down) fingers_[static_cast<size_t>(pointer - 1)] = -1;
            return WindowCommand::None;
        }
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return WindowCommand::None;
            // A finger that went down unseen (before the focus came) is no
            // pointer the UI knows: it moves as a free one.
            Pointer(app, {PointerEvent::Phase::Move,
                          FingerPointer(e.tfinger.fingerId, false),
                          {e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y},
                          {e.tfinger.dx * drawable_.x, e.tfinger.dy * drawable_.y}});
            return WindowCommand::None;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, good only for opening. In the removal event it is an
            // instance id, which is why that case compares it through the joystick.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                controllers_.push_back(c);
            return WindowCommand::None;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(controllers_, [&](SDL_GameController* c) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which)
                    return false;
                SDL_GameControllerClose(c);
                return true;
            });
            // An unplugged pad sends no centring motion, so a stick held at that moment would keep
            // the player moving. All pads write to the same stick_ values.
            std::fill(std::begin(stick_), std::end(stick_), 0.0f);
            UpdateHeldAxes(app);
            return WindowCommand::None;
        case SDL_CONTROLLERAXISMOTION: {
            const int axis = e.caxis.axis;
            // The sticks are axes 0 to 3, left x and y, then right x and y, and index stick_
            // directly. The triggers come after them and are left out.
            if (axis >= SDL_CONTROLLER_AXIS_LEFTX && axis <= SDL_CONTROLLER_AXIS_RIGHTY) {
                stick_[axis] = StickValue(e.caxis.value);
                UpdateHeldAxes(app);
            }
            return WindowCommand::None;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A && input)
                input->PressButton(InputSystem::kInteract);
            if ((e.cbutton.button == SDL_CONTROLLER_BUTTON_B ||
                 e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) &&
                input && app.GetScreenCover().empty())
                input->PressBack();
            return WindowCommand::None;
        default:
            return WindowCommand::None;
    }
}

// A stick held still sends no events, so its turning is added here every frame. Scaling by
// deltaTime makes the turn the same at any frame rate: 60 steps of 1/60 second add up to as much
// as 30 steps of 1/30.
void SdlInput::BeginFrame(App& app, float deltaTime) {
    if (!app.HasWorld()) return;
    // A full-screen ad came up under a held thumb: the joystick lets go.
    if (!app.GetScreenCover().empty()) app.GetUi().CancelAll();
    if (stick_[2] == 0 && stick_[3] == 0) return;
    InputSystem& input = app.GetWorld().GetSystem<InputSystem>();
    input.AddAxisDelta(InputSystem::kMouseX, stick_[2] * kStickLookPerSecond * deltaTime);
    // Negated for the same reason as the left stick's y: SDL's values grow downwards.
    input.AddAxisDelta(InputSystem::kMouseY, -stick_[3] * kStickLookPerSecond * deltaTime);
}

}  // namespace vk
