#pragma once
// Timeline: a cutscene. It plays while its object is active: from time 0
// whenever it becomes active and enabled, and it stops when it is not.
//
// Time is scaled game time since Play, counted from the frame after the one
// in which Play was called (at time scale 0 the cutscene holds). Everything
// runs in the timeline's Update: the time advances, the tracks are applied at
// the new time, then the markers it crossed fire in time order, then onEnd.
// A marker at m fires in the first frame whose time reaches m, once: a frame
// landing exactly on m fires it there and not again. A marker at 0 fires on
// the first frame. For a 1 s cutscene with markers at 0 and 0.5, 60 frames a
// second:
//
//   made active                 frame    time   in the timeline's Update
//   at launch (frame 0)         1        1/60   tracks at 1/60, marker 0
//                               30       0.5    tracks at 0.5, marker 0.5
//                               60       1      tracks at 1, onEnd (Hold: held, None: stops)
//   in frame N by code that     N        0      tracks at 0, marker 0
//   updates before it           N + 30   0.5    tracks at 0.5, marker 0.5
//                               N + 60   1      tracks at 1, onEnd
//
// One made active for the first time starts (and first updates) in frame
// N + 1, at time 1/60; its later frames are as above.

#include <cstdint>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/reflection.h"
#include "engine/core/vector.h"

namespace vk {

// The target's local pose at `time`: position, and rotation in Euler degrees.
struct TimelineKeyframe {
    float time = 0;
    Vec3 position{};
    Vec3 rotation{};
};

// The target is active from `start` through `end` (seconds, both included).
struct TimelineInterval {
    float start = 0;
    float end = 0;
};

enum class TimelineTrackKind : uint8_t {
    // Moves the target through `keyframes` (listed in time order): linear
    // position, slerped rotation; before the first key the first, after the
    // last the last.
    Transform,
    // Switches the target on inside `intervals` and off outside them.
    Activation,
};

struct TimelineTrack {
    TimelineTrackKind kind = TimelineTrackKind::Transform;
    ObjectRef target;
    std::vector<TimelineKeyframe> keyframes;  // Transform tracks
    std::vector<TimelineInterval> intervals;  // Activation tracks
};

struct TimelineMarker {
    float time = 0;
    Event event;
};

enum class TimelineWrapMode : uint8_t {
    // At the end the timeline keeps playing its last frame until stopped.
    Hold,
    // At the end playback stops; objects stay as the last frame left them.
    None,
};

class Timeline : public Component {
public:
    float duration = 0;
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineMarker> markers;
    // Raised once a run, in the frame whose time reaches `duration`.
    Event onEnd;
    TimelineWrapMode wrapMode = TimelineWrapMode::Hold;

    static void Reflect(TypeBuilder<Timeline>& t);

    // From time 0, also when already playing. Ignored while the timeline is
    // inactive: it plays when it becomes active.
    void Play();
    // Ends playback and goes back to time 0; objects stay as they are.
    void Stop();
    // Freezes time, tracks and events until Resume.
    void Pause();
    void Resume();

    // Playing or paused; with Hold also while holding the last frame.
    bool IsPlaying() const { return playing_; }
    bool IsPaused() const { return playing_ && paused_; }
    // The run reached `duration` (and onEnd was raised).
    bool HasEnded() const { return ended_; }
    double GetTime() const { return time_; }

    void OnEnable() override { Play(); }
    void OnDisable() override { Stop(); }
    void Update() override;

private:
    // Poses and activations at `time`; false when a switched object stopped or restarted the run.
    bool Apply(double time);
    // Raises the markers in (from, to]; false when a handler stopped or restarted the run.
    bool FireMarkers(double from, double to);

    bool playing_ = false;
    bool paused_ = false;
    bool ended_ = false;
    bool evaluated_ = false;  // whether a frame of this run was applied yet
    double time_ = 0;
    double lastTime_ = 0;
    // The frame of Play or Resume, whose time does not count.
    int64_t skipFrame_ = -1;
    // Changes with each Play and Stop, so that a handler's Play or Stop ends the frame's work.
    uint64_t run_ = 0;
};

}  // namespace vk
