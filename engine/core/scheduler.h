#pragma once
// Delayed calls by method name and timed routines, run between Update and
// LateUpdate. Both belong to a component and are dropped with it; routines
// also stop when the component's object is deactivated. Scaled waits and
// delayed calls follow game time, so they freeze at time scale 0.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace vk {

class Clock;
struct MethodInfo;

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    void Invoke(ComponentId owner, const MethodInfo& method, double delay);
    void CancelInvoke(ComponentId owner, std::string_view method);  // empty name: all of them
    bool IsInvoking(ComponentId owner, std::string_view method) const;
    size_t GetPendingCallCount() const { return calls_.size(); }

    // Runs the routine to its first wait; returns an empty id when it finished at once.
    RoutineId Start(ComponentId owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(ComponentId owner);
    size_t GetRoutineCount() const;

    // One pass: due delayed calls in time order, then routines whose wait is over.
    void Run();
    // Drops everything without running it (a world being torn down).
    void Clear();

private:
    struct Call {
        double due;
        uint64_t sequence;
        ComponentId owner;
        const MethodInfo* method;
        bool cancelled;
    };
    struct Later {
        bool operator()(const Call& a, const Call& b) const {
            return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
        }
    };
    struct Entry {
        RoutineId id;
        ComponentId owner;
        Routine::Handle handle;
        double wakeTime;       // scaled or real time, by the handle's wait
        int64_t wakeFrame;     // for NextFrame
        bool stopped = false;  // destroyed when not running, never from inside itself
    };

    // Records what the routine now waits for; false when it has finished.
    bool Arm(Entry& entry);
    void RunCalls();
    void RunRoutines();

    const Clock& clock_;
    std::vector<Call> calls_;  // a min-heap on (due, sequence)
    uint64_t nextSequence_ = 1;
    std::vector<Entry> routines_;
    uint64_t nextRoutine_ = 1;
    bool runningRoutines_ = false;
};

}  // namespace vk
