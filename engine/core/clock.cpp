/*
 * Derives every clock value from one real delta per frame, capping it first and scaling it second.
 */
#include "engine/core/clock.h"

#include <algorithm>

namespace vk {

bool Clock::SetTimeScale(float scale) {
    // Negated so that NaN is refused as well.
    if (!(scale >= 0)) return false;
    if (scale != timeScale_) {
        timeScale_ = scale;
        if (onTimeScale_) onTimeScale_(scale);
    }
    return true;
}

void Clock::Tick(double realDelta) {
    realDelta = std::max(realDelta, 0.0);
    realtime_ += realDelta;
    // At scale 2, a 0.5 s hitch adds 0.5 to realtime_, 1/3 to unscaledTime_ and 2/3 to time_.
    unscaledDeltaTime_ = std::min(realDelta, kMaxDeltaTime);
    unscaledTime_ += unscaledDeltaTime_;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}

}  // namespace vk
