#include "engine/anim/timeline.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/core/world.h"

namespace vk {
namespace {

// Float frame times summed in double land a hair off the exact sum; this lets
// a frame that lands on a marker's time fire it there, not one frame late.
constexpr double kTimeSlack = 1e-6;

void Pose(Transform& t, const std::vector<TimelineKeyframe>& keys, double time) {
    const TimelineKeyframe* a = &keys.front();
    const TimelineKeyframe* b = a;
    float u = 0;
    if (time >= keys.back().time) {
        a = b = &keys.back();
    } else if (time > keys.front().time) {
        for (size_t n = 0; n + 1 < keys.size(); ++n) {
            if (time < keys[n + 1].time) {
                a = &keys[n];
                b = &keys[n + 1];
                break;
            }
        }
        const double span = static_cast<double>(b->time) - a->time;
        u = span > 0 ? static_cast<float>((time - a->time) / span) : 0.0f;
    }
    t.SetLocalPosition(a->position + (b->position - a->position) * u);
    t.SetLocalRotation(Slerp(Euler(a->rotation), Euler(b->rotation), u));
}

bool Inside(const std::vector<TimelineInterval>& intervals, double time) {
    for (const TimelineInterval& i : intervals)
        if (time + kTimeSlack >= i.start && time <= i.end + kTimeSlack) return true;
    return false;
}

}  // namespace

void Timeline::Reflect(TypeBuilder<Timeline>& t) {
    t.Field("duration", &Timeline::duration);
    t.Field("tracks", &Timeline::tracks);
    t.Field("markers", &Timeline::markers);
    t.Field("onEnd", &Timeline::onEnd);
    t.Field("wrapMode", &Timeline::wrapMode);
    t.Method("Play", &Timeline::Play);
    t.Method("Stop", &Timeline::Stop);
    t.Method("Pause", &Timeline::Pause);
    t.Method("Resume", &Timeline::Resume);
}

void Timeline::Play() {
    if (!IsActiveAndEnabled()) return;
    ++run_;
    playing_ = true;
    paused_ = false;
    ended_ = false;
    evaluated_ = false;
    time_ = 0;
    lastTime_ = 0;
    skipFrame_ = GetWorld().GetClock().GetFrameCount();
}

void Timeline::Stop() {
    ++run_;
    playing_ = false;
    paused_ = false;
    ended_ = false;
    evaluated_ = false;
    time_ = 0;
    lastTime_ = 0;
}

void Timeline::Pause() {
    if (playing_) paused_ = true;
}

void Timeline::Resume() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    skipFrame_ = GetWorld().GetClock().GetFrameCount();
}

bool Timeline::Apply(double time) {
    const uint64_t run = run_;
    for (size_t n = 0; n < tracks.size(); ++n) {
        const TimelineTrack& track = tracks[n];
        GameObject* target = track.target.Get();
        if (!target) continue;
        if (track.kind == TimelineTrackKind::Transform) {
            if (!track.keyframes.empty()) Pose(target->GetTransform(), track.keyframes, time);
            continue;
        }
        const bool active = Inside(track.intervals, time);
        if (target->IsActiveSelf() == active) continue;
        target->SetActive(active);
        // The switch runs OnEnable/OnDisable at once; one of them may be this timeline's.
        if (run != run_ || IsDestroyed()) return false;
    }
    return true;
}

bool Timeline::FireMarkers(double from, double to) {
    std::vector<size_t> due;
    for (size_t n = 0; n < markers.size(); ++n)
        if (markers[n].time > from + kTimeSlack && markers[n].time <= to + kTimeSlack)
            due.push_back(n);
    // Time order; markers at the same time in the order listed.
    std::stable_sort(due.begin(), due.end(),
                     [this](size_t a, size_t b) { return markers[a].time < markers[b].time; });
    const uint64_t run = run_;
    for (size_t n : due) {
        if (n >= markers.size()) break;
        // A copy: a handler may edit the marker list while its event runs.
        const Event event = markers[n].event;
        event.Invoke();
        if (run != run_ || IsDestroyed()) return false;
    }
    return true;
}

void Timeline::Update() {
    if (!playing_ || paused_) return;
    const Clock& clock = GetWorld().GetClock();
    // The frame of Play or Resume does not count, whichever component called it.
    if (clock.GetFrameCount() != skipFrame_) time_ += clock.GetDeltaTime();
    const double end = std::max(0.0f, duration);
    const bool reached = time_ + kTimeSlack >= end;
    if (reached) time_ = end;

    const uint64_t run = run_;
    if (!Apply(time_)) return;
    // Holding the last frame: the poses stay put, nothing fires again.
    if (ended_) return;

    const double from = evaluated_ ? lastTime_ : -std::numeric_limits<double>::infinity();
    evaluated_ = true;
    lastTime_ = time_;
    if (!FireMarkers(from, time_) || !reached) return;

    ended_ = true;
    onEnd.Invoke();
    if (run != run_ || IsDestroyed()) return;
    if (wrapMode == TimelineWrapMode::None) playing_ = false;
}

}  // namespace vk
