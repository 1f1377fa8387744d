#pragma once
// Animator: named bool parameters and the state they select, for a renderer
// to show (a guard running, the Joker dying, the child looking around).
//
// The current state is the first listed state whose conditions all hold,
// else `defaultState`. It follows the parameters at once, also while the
// component is disabled. The time in the state is scaled game time counted
// from the frame after the one in which the state was entered, and only
// while the animator is active and enabled.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/reflection.h"

namespace vk {

// A declared parameter and the value it has until set ("default" in scene files).
struct AnimatorParameter {
    std::string name;
    bool defaultValue = false;
};

// Holds when the parameter reads `value`.
struct AnimatorCondition {
    std::string parameter;
    bool value = true;
};

// A state with no conditions always holds: put it last as a catch-all.
struct AnimatorState {
    std::string name;
    std::vector<AnimatorCondition> conditions;
};

class Animator : public Component {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::string defaultState;

    static void Reflect(TypeBuilder<Animator>& t);

    // An undeclared name is logged once (E/anim) and otherwise ignored.
    void SetBool(std::string_view name, bool value);
    // An undeclared name reads false and is logged once (E/anim).
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    const std::string& GetCurrentState() const;
    bool IsInState(std::string_view name) const { return GetCurrentState() == name; }
    // Scaled seconds in the current state; 0 right after a change.
    double GetStateTime() const;

    void OnEnable() override;
    void Update() override;

private:
    static constexpr size_t kUndeclared = static_cast<size_t>(-1);
    // A parameter name: where `parameters` first declares it, and the value set
    // for it. Kept by name, so a value outlives edits to `parameters`.
    struct Slot {
        size_t index = kUndeclared;
        int8_t value = -1;  // -1: never set, the default holds
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };

    // Brings the slots in line with the names in `parameters`, which may have
    // been edited directly. Linear in the parameters, so the state costs
    // parameters + conditions, not their product.
    void Index() const;
    // Null for an undeclared name; needs Index() first.
    Slot* FindSlot(std::string_view name) const;
    // Value of a parameter, after Index(); an undeclared one reads false and is reported once.
    bool Read(std::string_view name) const;
    void Report(std::string_view name) const;
    // Restarts the state time when the selected state differs from the timed one.
    void Sync();

    mutable std::unordered_map<std::string, Slot, NameHash, std::equal_to<>> slots_;
    // The names of `parameters` as the slots last saw them.
    mutable std::vector<std::string> indexed_;
    mutable std::set<std::string, std::less<>> reported_;
    std::string timedState_;
    bool timed_ = false;
    double stateTime_ = 0;
    int64_t enteredFrame_ = -1;
};

}  // namespace vk
