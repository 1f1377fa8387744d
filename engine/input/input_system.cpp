/*
 * Keeps axes in a list searched by name and holds movement, buttons and the back key in two
 * stages. Writers fill the pending stage, BeginFrame moves it to the stage the getters read, and
 * EndFrame clears that one. Held values skip the hand-over and can be read at once.
 */
#include "engine/input/input_system.h"

#include <algorithm>

namespace vk {

// Adds a missing axis at rest, so a writer need not register it first. The reference lasts only
// until another axis is added, since push_back may move the list.
InputSystem::Axis& InputSystem::Find(std::string_view name) {
    for (Axis& axis : axes_)
        if (axis.name == name) return axis;
    axes_.push_back(Axis{std::string(name)});
    return axes_.back();
}

const InputSystem::Axis* InputSystem::FindConst(std::string_view name) const {
    for (const Axis& axis : axes_)
        if (axis.name == name) return &axis;
    return nullptr;
}

float InputSystem::GetAxis(std::string_view name) const {
    const Axis* axis = FindConst(name);
    // The sum is not clamped: held 1 and delta 2 read as 3.
    return axis ? axis->held + axis->delta : 0.0f;
}

void InputSystem::SetAxis(std::string_view name, float value) {
    Find(name).held = std::clamp(value, -1.0f, 1.0f);
}

void InputSystem::AddAxisDelta(std::string_view name, float delta) {
    Find(name).pendingDelta += delta;
}

void InputSystem::ReleaseAll() {
    for (Axis& axis : axes_) axis.held = 0;
}

void InputSystem::PressButton(std::string_view name) {
    if (std::find(buttonsPending_.begin(), buttonsPending_.end(), name) == buttonsPending_.end())
        buttonsPending_.emplace_back(name);
}

bool InputSystem::GetButtonDown(std::string_view name) const {
    return std::find(buttonsDown_.begin(), buttonsDown_.end(), name) != buttonsDown_.end();
}

void InputSystem::BeginFrame(World& /*world*/) {
    for (Axis& axis : axes_) {
        axis.delta = axis.pendingDelta;
        axis.pendingDelta = 0;
    }
    // The swap hands over the new presses; the clear then drops the old frame's names.
    buttonsDown_.swap(buttonsPending_);
    buttonsPending_.clear();
    backDown_ = backPending_;
    backPending_ = false;
}

void InputSystem::EndFrame(World& /*world*/) {
    for (Axis& axis : axes_) axis.delta = 0;
    buttonsDown_.clear();
    backDown_ = false;
}

}  // namespace vk
