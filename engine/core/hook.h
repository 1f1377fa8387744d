#pragma once
// A single-slot hook: the one place where the game may answer for a kit ("the
// game handles this locked door itself"). The kit calls it at a fixed point and
// falls back to its own handling when nobody answers: no function is set, or
// the owner that set it is gone. Setting again replaces the function.
//
//     Hook<bool(Door&)> onLockedDoor;
//     if (!onLockedDoor.Call(door).value_or(false)) PlayLockedSound();

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/owner.h"

namespace vk {

template <class Signature>
class Hook;

template <class Answer, class... Args>
class Hook<Answer(Args...)> {
    static_assert(!std::is_void_v<Answer>,
                  "a hook answers; a notice without an answer is a Signal");

public:
    using Function = std::function<Answer(Args...)>;

    void Set(Function function, Owner owner = {}) {
        function_ = function ? std::make_shared<Function>(std::move(function)) : nullptr;
        owner_ = std::move(owner);
    }
    void Clear() { Set(nullptr); }
    // Whether a Call now would reach the function.
    bool IsSet() const { return function_ && !owner_.IsGone(); }

    // The function's answer, or nothing when it is not set or its owner is
    // gone (the slot is then emptied). The function may set or clear the hook
    // while it runs; the running call keeps its function alive to the end.
    std::optional<Answer> Call(Args... args) {
        if (!IsSet()) {
            Clear();
            return std::nullopt;
        }
        const std::shared_ptr<Function> running = function_;
        return (*running)(args...);
    }

private:
    std::shared_ptr<Function> function_;
    Owner owner_;
};

}  // namespace vk
