#pragma once
// Timed routines: a component's coroutine that runs across frames.
//
//   vk::Routine LoadSceneAsyncronously(int index) {
//       co_await vk::WaitForSeconds{3};      // scaled game time: frozen at time scale 0
//       GetWorld().LoadScene(index);
//   }
//   StartRoutine(LoadSceneAsyncronously(4));
//
// Waits: WaitForSeconds (scaled), WaitForSecondsRealtime (real), NextFrame.
// A routine resumes between Update and LateUpdate of the first frame whose
// clock has reached its wake time.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace vk {

struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

enum class RoutineWait : uint8_t { None, NextFrame, Scaled, Real };

class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        double seconds = 0;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // The game's code does not throw; an escape from a routine is a bug.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

namespace detail {
struct RoutineAwait {
    RoutineWait wait;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = wait;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds : detail::RoutineAwait {
    explicit WaitForSeconds(double s) : RoutineAwait{RoutineWait::Scaled, s} {}
};
struct WaitForSecondsRealtime : detail::RoutineAwait {
    explicit WaitForSecondsRealtime(double s) : RoutineAwait{RoutineWait::Real, s} {}
};
struct NextFrame : detail::RoutineAwait {
    NextFrame() : RoutineAwait{RoutineWait::NextFrame, 0} {}
};

}  // namespace vk
