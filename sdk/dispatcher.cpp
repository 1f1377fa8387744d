#include "sdk/dispatcher.h"

#include <algorithm>

namespace sdk {
namespace {

bool onSdkThread = false;

// Summed frame steps miss round numbers by a hair: 18 frames of 1/60 s are
// 0.29999999999999993 s, and a 0.3 s answer belongs to that frame.
constexpr double kSlack = 1e-6;

}  // namespace

bool Dispatcher::IsMainThread() {
    return !onSdkThread;
}

void Dispatcher::OnSdkThread(double delay, std::function<void()> task) {
    Timed timed{Now() + std::max(delay, 0.0), nextOrder_++, std::move(task)};
    auto at =
        std::upper_bound(timed_.begin(), timed_.end(), timed, [](const Timed& a, const Timed& b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
    timed_.insert(at, std::move(timed));
}

void Dispatcher::OnMainThread(std::function<void()> task) {
    main_.push_back(std::move(task));
}

void Dispatcher::Pump(bool mainThreadRuns) {
    const double now = Now();
    // Tasks may schedule more; ones due by now run in this turn as well.
    while (!timed_.empty() && timed_.front().due <= now + kSlack) {
        std::function<void()> task = std::move(timed_.front().task);
        timed_.erase(timed_.begin());
        onSdkThread = true;
        task();
        onSdkThread = false;
    }
    if (!mainThreadRuns) return;
    std::vector<std::function<void()>> batch;
    batch.swap(main_);
    for (auto& task : batch) task();
}

}  // namespace sdk
