/*
 * Selects a state from named bools and times how long it has been selected. Reads and writes first
 * refresh a name-to-slot cache against the public parameter list, then the states are tested in
 * order. Sync compares the result with the last timed state and restarts the clock on a change;
 * SetBool, OnEnable and Update all go through it.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace vk {

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("parameters", &Animator::parameters);
    t.Field("states", &Animator::states);
    t.Field("defaultState", &Animator::defaultState);
}

void Animator::Index() const {
    const auto sameName = [](const AnimatorParameter& p, const std::string& name) {
        return p.name == name;
    };
    // Only names and their order are compared. An edited default needs no rebuild, because Read
    // takes it straight from the parameter list.
    if (std::equal(parameters.begin(), parameters.end(), indexed_.begin(), indexed_.end(),
                   sameName))
        return;
    // Slots are marked undeclared rather than erased, so a name removed and later declared again
    // gets its set value back.
    for (auto& entry : slots_) entry.second.index = kUndeclared;
    indexed_.clear();
    indexed_.reserve(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i) {
        indexed_.push_back(parameters[i].name);
        Slot& slot = slots_.try_emplace(parameters[i].name).first->second;
        // The first declaration of a name is the one that counts.
        if (slot.index == kUndeclared) slot.index = i;
    }
}

Animator::Slot* Animator::FindSlot(std::string_view name) const {
    auto it = slots_.find(name);
    if (it == slots_.end() || it->second.index == kUndeclared) return nullptr;
    return &it->second;
}

bool Animator::HasParameter(std::string_view name) const {
    Index();
    return FindSlot(name) != nullptr;
}

void Animator::Report(std::string_view name) const {
    // Once per animator and name: a typo in a condition would otherwise log every frame.
    if (!reported_.emplace(name).second) return;
    Log::Error("anim", GetGameObject().GetPath() + ": Animator has no parameter \"" +
                           std::string(name) + "\"");
}

bool Animator::Read(std::string_view name) const {
    const Slot* slot = FindSlot(name);
    if (!slot) {
        Report(name);
        return false;
    }
    // A set value wins over the default: 0 reads false even when the default is true, and only -1
    // falls through to the declaration.
    return slot->value >= 0 ? slot->value != 0 : parameters[slot->index].defaultValue;
}

void Animator::SetBool(std::string_view name, bool value) {
    Index();
    Slot* slot = FindSlot(name);
    if (!slot) {
        Report(name);
        return;
    }
    slot->value = value ? 1 : 0;
    Sync();
}

bool Animator::GetBool(std::string_view name) const {
    Index();
    return Read(name);
}

// The reference points into the state list or defaultState, so copy it before editing those. An
// undeclared parameter reads false, so a condition that expects false on it holds.
const std::string& Animator::GetCurrentState() const {
    Index();
    for (const AnimatorState& state : states) {
        bool holds = true;
        for (const AnimatorCondition& c : state.conditions) {
            if (Read(c.parameter) != c.value) {
                holds = false;
                break;
            }
        }
        if (holds) return state.name;
    }
    return defaultState;
}

double Animator::GetStateTime() const {
    // Fields edited directly since the last frame select a state not timed yet.
    if (!timed_ || GetCurrentState() != timedState_) return 0;
    return stateTime_;
}

void Animator::Sync() {
    const std::string& current = GetCurrentState();
    if (timed_ && current == timedState_) return;
    timed_ = true;
    timedState_ = current;
    stateTime_ = 0;
    enteredFrame_ = GetWorld().GetClock().GetFrameCount();
}

void Animator::OnEnable() {
    Sync();
}

void Animator::Update() {
    // Syncing first catches fields edited directly. A state entered in frame 10 stays at 0 there
    // and gains its first delta in frame 11.
    Sync();
    const Clock& clock = GetWorld().GetClock();
    // The frame of the change itself does not count, whichever component made it.
    if (clock.GetFrameCount() != enteredFrame_) stateTime_ += clock.GetDeltaTime();
}

}  // namespace vk
