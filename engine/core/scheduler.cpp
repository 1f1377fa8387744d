/*
 * Keeps two queues, method calls that fall due at a game time and suspended coroutines, and runs
 * both from Run against a shared clock. Invoke pushes onto a heap that RunCalls pops in due order.
 * Start takes a coroutine over, runs it to its first wait and stores it, after which RunRoutines
 * resumes it when Arm's recorded time or frame arrives. While routines are being resumed, stopping
 * one only marks it, and its frame is freed at the end of that pass.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace vk {
namespace {
// Sums of frame steps drift by a few ulps (180 frames of 1/60 s land just
// under 3 s); a wake time this close counts as reached.
constexpr double kTimeSlack = 1e-7;
}  // namespace

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Invoke(ComponentId owner, const MethodInfo& method, double delay) {
    // The time is fixed at the moment of the call: a delay of 2 at game time 10 falls due at 12,
    // and a negative delay counts as 0. The sequence number orders calls with equal due times by
    // when they were made. Only the address of the method is stored, so it must outlive the call.
    calls_.push_back(
        {clock_.GetTime() + std::max(delay, 0.0), nextSequence_++, owner, &method, false});
    std::push_heap(calls_.begin(), calls_.end(), Later{});
}

void Scheduler::CancelInvoke(ComponentId owner, std::string_view method) {
    // Marks instead of erasing, because removing from the middle would break the heap order. A
    // marked call stays in the heap, and in GetPendingCallCount, until its due time.
    for (Call& call : calls_)
        if (call.owner == owner && (method.empty() || call.method->name == method))
            call.cancelled = true;
}

bool Scheduler::IsInvoking(ComponentId owner, std::string_view method) const {
    for (const Call& call : calls_)
        if (!call.cancelled && call.owner == owner &&
            (method.empty() || call.method->name == method))
            return true;
    return false;
}

void Scheduler::RunCalls() {
    // Calls made by the calls that run now wait for the next pass, even with no delay.
    const uint64_t last = nextSequence_;
    const double now = clock_.GetTime() + kTimeSlack;
    std::vector<Call> due;
    // The front has the earliest due time, so the loop can stop at the first call not yet reached.
    // Due calls leave the heap before any of them runs, which lets a called method use Invoke
    // without disturbing this loop.
    while (!calls_.empty() && calls_.front().due <= now && calls_.front().sequence < last) {
        std::pop_heap(calls_.begin(), calls_.end(), Later{});
        due.push_back(calls_.back());
        calls_.pop_back();
    }
    for (const Call& call : due) {
        if (call.cancelled) continue;
        // A call still pending on a destroyed component never runs.
        Component* owner = detail::ResolveComponent(call.owner);
        if (!owner) continue;
        call.method->call(owner, 0);
    }
}

RoutineId Scheduler::Start(ComponentId owner, Routine routine) {
    // From here the frame belongs to the scheduler; without Release, the parameter's destructor
    // would free it on return.
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    // The coroutine starts suspended, so this runs its first stretch and lets the awaiter fill in
    // the promise that Arm reads. Final suspension keeps a finished frame alive, which is why
    // done() can be asked and the frame must be destroyed by hand.
    handle.resume();
    if (handle.done()) {
        handle.destroy();
        return {};
    }
    Entry entry{RoutineId{nextRoutine_++}, owner, handle, 0, 0};
    Arm(entry);
    routines_.push_back(entry);
    return entry.id;
}

// Turns a relative wait into an absolute one: 3 scaled seconds begun at game time 10 give a
// wakeTime of 13, and NextFrame during frame 40 gives a wakeFrame of 41.
bool Scheduler::Arm(Entry& entry) {
    if (entry.handle.done()) return false;
    const Routine::promise_type& p = entry.handle.promise();
    switch (p.wait) {
        case RoutineWait::Scaled:
            entry.wakeTime = clock_.GetTime() + p.seconds;
            break;
        case RoutineWait::Real:
            entry.wakeTime = clock_.GetRealtime() + p.seconds;
            break;
        case RoutineWait::NextFrame:
        case RoutineWait::None:
            entry.wakeFrame = clock_.GetFrameCount() + 1;
            break;
    }
    return true;
}

void Scheduler::RunRoutines() {
    runningRoutines_ = true;
    const size_t count = routines_.size();  // routines started now first run next frame
    for (size_t n = 0; n < count; ++n) {
        Entry& entry = routines_[n];
        if (entry.stopped) continue;
        const RoutineWait wait = entry.handle.promise().wait;
        bool ready = false;
        switch (wait) {
            case RoutineWait::Scaled:
                // Must read the same clock as Arm did for this kind of wait, since wakeTime holds
                // either scaled or real time.
                ready = clock_.GetTime() + kTimeSlack >= entry.wakeTime;
                break;
            case RoutineWait::Real:
                ready = clock_.GetRealtime() + kTimeSlack >= entry.wakeTime;
                break;
            case RoutineWait::NextFrame:
            case RoutineWait::None:
                ready = clock_.GetFrameCount() >= entry.wakeFrame;
                break;
        }
        if (!ready) continue;
        Routine::Handle handle = entry.handle;
        handle.resume();  // may start routines: routines_ can grow, so re-index below
        Entry& same = routines_[n];
        // A routine that stopped itself while running keeps its mark, as Arm never clears it. A
        // finished one is only marked here too, so no entry moves while the loop is indexing.
        if (!Arm(same)) same.stopped = true;
    }
    runningRoutines_ = false;
    // Free finished and stopped routines now that none of them is running.
    std::erase_if(routines_, [](Entry& entry) {
        if (!entry.stopped) return false;
        entry.handle.destroy();
        return true;
    });
}

void Scheduler::Stop(RoutineId id) {
    for (Entry& entry : routines_)
        if (entry.id == id) entry.stopped = true;
    // During a pass the routine asking for the stop may be the one stopped, and destroying a
    // running coroutine is undefined behaviour. Outside a pass the frame is freed at once. An
    // empty id matches nothing, because ids start at 1.
    if (!runningRoutines_)
        std::erase_if(routines_, [](Entry& entry) {
            if (!entry.stopped) return false;
            entry.handle.destroy();
            return true;
        });
}

void Scheduler::StopAll(ComponentId owner) {
    bool any = false;
    for (Entry& entry : routines_)
        if (entry.owner == owner && !entry.stopped) entry.stopped = any = true;
    if (any && !runningRoutines_)
        std::erase_if(routines_, [](Entry& entry) {
            if (!entry.stopped) return false;
            entry.handle.destroy();
            return true;
        });
}

size_t Scheduler::GetRoutineCount() const {
    // Stopped entries can linger until the end of a pass, so the size of the list would count too
    // many.
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                             [](const Entry& e) { return !e.stopped; }));
}

void Scheduler::Run() {
    RunCalls();
    RunRoutines();
}

void Scheduler::Clear() {
    calls_.clear();
    // Entries hold bare coroutine handles, which free nothing themselves. Stopped entries still
    // own their frames and are destroyed here as well.
    for (Entry& entry : routines_) entry.handle.destroy();
    routines_.clear();
}

}  // namespace vk
