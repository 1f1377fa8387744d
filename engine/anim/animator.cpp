#include "engine/anim/animator.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace vk {

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("parameters", &Animator::parameters);
    t.Field("states", &Animator::states);
    t.Field("defaultState", &Animator::defaultState);
}

const AnimatorParameter* Animator::FindParameter(std::string_view name) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

bool Animator::HasParameter(std::string_view name) const {
    return FindParameter(name) != nullptr;
}

void Animator::Report(std::string_view name) const {
    // Once per animator and name: a typo in a condition would otherwise log every frame.
    if (!reported_.emplace(name).second) return;
    Log::Error("anim", GetGameObject().GetPath() + ": Animator has no parameter \"" +
                           std::string(name) + "\"");
}

bool Animator::Read(std::string_view name) const {
    const AnimatorParameter* p = FindParameter(name);
    if (!p) {
        Report(name);
        return false;
    }
    auto it = values_.find(name);
    return it != values_.end() ? it->second : p->defaultValue;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (!FindParameter(name)) {
        Report(name);
        return;
    }
    auto it = values_.find(name);
    if (it == values_.end())
        values_.emplace(std::string(name), value);
    else
        it->second = value;
    Sync();
}

bool Animator::GetBool(std::string_view name) const {
    return Read(name);
}

const std::string& Animator::GetCurrentState() const {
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
    Sync();
    const Clock& clock = GetWorld().GetClock();
    // The frame of the change itself does not count, whichever component made it.
    if (clock.GetFrameCount() != enteredFrame_) stateTime_ += clock.GetDeltaTime();
}

}  // namespace vk
