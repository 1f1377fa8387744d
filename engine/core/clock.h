#pragma once
// The one clock. Game time is scaled by the global time scale (0 stops it);
// unscaled time follows frames without the scale; real time is wall-clock
// time since launch (virtual in headless runs). Times are seconds.

#include <cstdint>
#include <functional>

namespace vk {

class Clock {
public:
    // A frame longer than this (a hitch, a debugger stop) advances game time by
    // this much only, so nothing jumps through walls; real time is not capped.
    static constexpr double kMaxDeltaTime = 1.0 / 3.0;

    double GetTime() const { return time_; }
    float GetDeltaTime() const { return static_cast<float>(deltaTime_); }
    double GetUnscaledTime() const { return unscaledTime_; }
    float GetUnscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    double GetRealtime() const { return realtime_; }
    int64_t GetFrameCount() const { return frameCount_; }

    float GetTimeScale() const { return timeScale_; }
    // Negative scales are refused (false); 0 freezes game time.
    bool SetTimeScale(float scale);

    float GetFixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float seconds) {
        fixedDeltaTime_ = seconds > 0 ? seconds : fixedDeltaTime_;
    }

    // Advances one frame by `realDelta` seconds of real time.
    void Tick(double realDelta);
    // Real time that passes without a frame (the app in the background).
    void AdvanceRealtime(double seconds) { realtime_ += seconds > 0 ? seconds : 0; }

    // For the play-script trace.
    void SetTimeScaleObserver(std::function<void(float)> observer) {
        onTimeScale_ = std::move(observer);
    }

private:
    double time_ = 0;
    double deltaTime_ = 0;
    double unscaledTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double realtime_ = 0;
    int64_t frameCount_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f;
    std::function<void(float)> onTimeScale_;
};

}  // namespace vk
