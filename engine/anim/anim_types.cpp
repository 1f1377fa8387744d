/*
 * Describes the animation components and their helper types to the shared registry, giving the
 * name of each type and pairing field names with member pointers. One function does it all in a
 * single pass. Each group puts the plain records and enums ahead of the component that holds them,
 * and the Timeline lookup at the top turns repeat calls into a no-op, so Timeline has to stay the
 * final registration.
 */
#include "engine/anim/anim_types.h"

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/timeline.h"
#include "engine/core/reflection.h"

namespace vk {

void RegisterAnimTypes() {
    Registry& r = Registry::Get();
    // Record builders append fields on every call, unlike Register: only once.
    if (r.Find<Timeline>()) return;

    // The registered name need not match the member: "default" is a C++ keyword, so the member
    // behind it is defaultValue.
    r.Record<AnimatorParameter>("AnimatorParameter")
        .Field("name", &AnimatorParameter::name)
        .Field("default", &AnimatorParameter::defaultValue);
    r.Record<AnimatorCondition>("AnimatorCondition")
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("value", &AnimatorCondition::value);
    r.Record<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("conditions", &AnimatorState::conditions);
    r.Register<Animator>("Animator");

    r.Register<ParticleSystem>("ParticleSystem");

    // The pairs are listed by hand, so a new enumerator needs its own entry here. The casts are
    // required because a scoped enum does not convert to an integer implicitly.
    r.Enum<TimelineTrackKind>(
        "TimelineTrackKind", {{"Transform", static_cast<int64_t>(TimelineTrackKind::Transform)},
                              {"Activation", static_cast<int64_t>(TimelineTrackKind::Activation)}});
    r.Enum<TimelineWrapMode>("TimelineWrapMode",
                             {{"Hold", static_cast<int64_t>(TimelineWrapMode::Hold)},
                              {"None", static_cast<int64_t>(TimelineWrapMode::None)}});
    r.Record<TimelineKeyframe>("TimelineKeyframe")
        .Field("time", &TimelineKeyframe::time)
        .Field("position", &TimelineKeyframe::position)
        .Field("rotation", &TimelineKeyframe::rotation);
    r.Record<TimelineInterval>("TimelineInterval")
        .Field("start", &TimelineInterval::start)
        .Field("end", &TimelineInterval::end);
    r.Record<TimelineTrack>("TimelineTrack")
        .Field("kind", &TimelineTrack::kind)
        .Field("target", &TimelineTrack::target)
        .Field("keyframes", &TimelineTrack::keyframes)
        .Field("intervals", &TimelineTrack::intervals);
    r.Record<TimelineMarker>("TimelineMarker")
        .Field("time", &TimelineMarker::time)
        .Field("event", &TimelineMarker::event);
    // Last: its presence marks the whole set as registered.
    r.Register<Timeline>("Timeline");
}

}  // namespace vk
