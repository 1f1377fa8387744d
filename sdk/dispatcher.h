#pragma once
// The threads of the simulated SDKs, without real threads. A real SDK answers
// on its own thread and may hand its callbacks to the game's main thread; here
// the SDK's thread is a queue of timed tasks and the main thread's is a queue
// of callbacks, and both run in one turn after each frame:
//   1. the SDK's thread: every task whose real-time moment has come, in order
//   2. the main thread (not while the app is in the background): the
//      callbacks queued before this step began; ones queued during it wait
//      for the next turn
// So nothing an SDK delivers ever runs inside a call into the SDK or inside a
// frame's steps.

#include <cstdint>
#include <functional>
#include <vector>

namespace sdk {

class Dispatcher {
public:
    // `realtime`: the clock's real time in seconds (virtual in headless runs).
    explicit Dispatcher(std::function<double()> realtime) : realtime_(std::move(realtime)) {}

    double Now() const { return realtime_(); }

    // Runs `task` on the SDK's thread once `delay` real seconds have passed
    // (at the next turn for 0).
    void OnSdkThread(double delay, std::function<void()> task);
    // Queues `task` for the main thread's next turn.
    void OnMainThread(std::function<void()> task);

    // One turn; the main thread's step is skipped while it does not run.
    void Pump(bool mainThreadRuns);

    size_t GetPendingCount() const { return timed_.size() + main_.size(); }
    // False while a task of an SDK's thread runs.
    static bool IsMainThread();

private:
    struct Timed {
        double due;
        uint64_t order;
        std::function<void()> task;
    };

    std::function<double()> realtime_;
    std::vector<Timed> timed_;  // kept sorted by (due, order)
    std::vector<std::function<void()>> main_;
    uint64_t nextOrder_ = 0;
};

}  // namespace sdk
