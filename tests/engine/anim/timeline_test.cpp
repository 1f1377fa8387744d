#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/anim_types.h"
#include "engine/anim/timeline.h"
#include "engine/core/quaternion.h"
#include "engine/core/ref.h"
#include "engine/scene/scene_file.h"
#include "tests/engine/anim/frame_action.h"
#include "tests/support/world_context.h"

namespace {

using Fired = std::vector<std::pair<std::string, int64_t>>;

class Timeline : public ::testing::Test, public vktest::WorldContext {
protected:
    Timeline() { vk::RegisterAnimTypes(); }

    int64_t Frame() const { return world.GetClock().GetFrameCount(); }
    void FramesUntil(int64_t frame) { Frames(static_cast<int>(frame - Frame())); }

    // An event that writes its label and the frame it was raised in.
    vk::Event Note(std::string label) {
        vk::Event e;
        e.AddListener([this, label] { fired.emplace_back(label, Frame()); });
        return e;
    }
    void AddMarker(vk::Timeline& t, float time, std::string label) {
        t.markers.push_back({time, Note(label)});
    }

    // Made before the first frame: it plays from frame 0, so frame k is at k/60 s.
    vk::Timeline& MakeCutscene(float duration, vk::GameObject* parent = nullptr) {
        vk::Timeline& t = world.CreateObject("Cutscene", parent).AddComponent<vk::Timeline>();
        t.duration = duration;
        t.onEnd = Note("end");
        return t;
    }

    Fired fired;
};

TEST_F(Timeline, MarkersAndTheEndFireOnceOnTheFrameTheirTimeIsReached) {
    struct Case {
        const char* label;
        float time;
        int64_t frame;  // -1: never
    };
    const Case cases[] = {
        // listed out of order: they still fire in time order
        {"half", 0.5f, 30},
        // at 0: the first frame
        {"start", 0, 1},
        // 15 frames of 1/60 s land on 0.25 itself: fired there, not again at 16
        {"quarter", 0.25f, 15},
        // two in one frame, listed out of order: this one second...
        {"later", 0.26f, 16},
        // ... after this one, which is sooner
        {"sooner", 0.255f, 16},
        // at the very end: in the last frame, before onEnd
        {"last", 1, 60},
        // past the end: never
        {"never", 1.5f, -1},
    };
    vk::Timeline& t = MakeCutscene(1);
    std::vector<const Case*> due;
    for (const Case& c : cases) {
        AddMarker(t, c.time, c.label);
        if (c.frame >= 0) due.push_back(&c);
    }
    std::sort(due.begin(), due.end(),
              [](const Case* a, const Case* b) { return a->time < b->time; });
    Fired expected;
    for (const Case* c : due) expected.emplace_back(c->label, c->frame);
    expected.emplace_back("end", 60);

    // Twice the duration: holding at the end raises nothing more.
    Frames(120);
    EXPECT_EQ(fired, expected);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_TRUE(t.HasEnded());
    EXPECT_DOUBLE_EQ(t.GetTime(), 1.0);
}

TEST_F(Timeline, MarkersFireOnTheirFrameWhateverTheFrameTime) {
    struct Case {
        double frameTime;
        int64_t halfFrame, endFrame;  // counted from the frame the cutscene was made in
    };
    const Case cases[] = {
        // 1/60 s is a hair long as a float
        {1.0 / 60, 30, 60},
        // 0.01 s is a hair short: 50 frames still reach 0.5, and the 51st does not fire it again
        {0.01, 50, 100},
        // exact: the frame lands on the marker's time itself
        {0.25, 2, 4},
    };
    for (const Case& c : cases) {
        fired.clear();
        const int64_t base = Frame();
        vk::Timeline& t = MakeCutscene(1);
        AddMarker(t, 0.5f, "half");
        for (int64_t n = 0; n < c.endFrame + 10; ++n) world.Step(c.frameTime);
        EXPECT_EQ(fired, (Fired{{"half", base + c.halfFrame}, {"end", base + c.endFrame}}))
            << "frames of " << c.frameTime << " s";
        world.Destroy(t.GetGameObject());
        world.Step(c.frameTime);
    }
}

TEST_F(Timeline, ActivatedDuringAFrameItCountsFromThatFrame) {
    struct Case {
        bool startedBefore;  // whether the cutscene ran before it was switched off
        int64_t startFrame;  // when its marker at 0 fires, from the frame it is switched on
    };
    const Case cases[] = {
        // already updating: its Update later in the same frame sees time 0
        {true, 0},
        // never started: it starts, and first updates, in the next frame, at 1/60 s
        {false, 1},
    };
    for (const Case& c : cases) {
        const int64_t on = Frame() + 10;
        vk::GameObject* cutscene = nullptr;
        // A trigger updating before the cutscene switches it on in frame `on`.
        vk::GameObject& trigger = animtest::MakeFrameAction(world, on, [&] {
                                      cutscene->SetActive(true);
                                  }).GetGameObject();
        vk::Timeline& t = MakeCutscene(1);
        cutscene = &t.GetGameObject();
        AddMarker(t, 0, "start");
        AddMarker(t, 0.5f, "half");
        if (c.startedBefore) Frames(1);
        cutscene->SetActive(false);
        fired.clear();

        FramesUntil(on + 60);
        EXPECT_EQ(fired, (Fired{{"start", on + c.startFrame}, {"half", on + 30}, {"end", on + 60}}))
            << (c.startedBefore ? "started before" : "never started");
        world.Destroy(*cutscene);
        world.Destroy(trigger);
        Frames(1);
    }
}

TEST_F(Timeline, TransformKeyframesMoveTheTargetLinearlyAndTurnItTheShortWay) {
    vk::GameObject& camera = world.CreateObject("Camera");
    camera.GetTransform().SetLocalPosition({9, 9, 9});
    camera.GetTransform().SetLocalEulerAngles({0, 30, 0});
    vk::Timeline& t = MakeCutscene(1);
    vk::TimelineTrack track;
    track.target = &camera;
    track.keyframes = {
        {0, {0, 0, 0}, {0, 350, 0}}, {0.5f, {2, 0, 0}, {0, 10, 0}}, {1, {2, 0, 4}, {0, 90, 0}}};
    t.tracks.push_back(track);

    struct Case {
        int64_t frame;
        vk::Vec3 position;
        float yaw;
    };
    const Case cases[] = {
        // before the first frame the camera is where the scene put it
        {0, {9, 9, 9}, 30},
        // halfway from 350 to 10 degrees is 0 (through north), not 180
        {15, {1, 0, 0}, 0},
        // on a key
        {30, {2, 0, 0}, 10},
        // the second segment
        {45, {2, 0, 2}, 50},
        // the last key, at the end
        {60, {2, 0, 4}, 90},
        // held at the end
        {90, {2, 0, 4}, 90},
    };
    for (const Case& c : cases) {
        FramesUntil(c.frame);
        const vk::Vec3 p = camera.GetTransform().GetLocalPosition();
        EXPECT_NEAR(p.x, c.position.x, 1e-4f) << "frame " << c.frame;
        EXPECT_NEAR(p.y, c.position.y, 1e-4f) << "frame " << c.frame;
        EXPECT_NEAR(p.z, c.position.z, 1e-4f) << "frame " << c.frame;
        EXPECT_TRUE(
            vk::ApproxEqual(camera.GetTransform().GetLocalRotation(), vk::Euler(0, c.yaw, 0)))
            << "frame " << c.frame << ": yaw " << camera.GetTransform().GetLocalEulerAngles().y;
    }
}

TEST_F(Timeline, AnActivationTrackSwitchesItsTargetOnlyInsideItsIntervals) {
    vk::GameObject& child = world.CreateObject("Child");
    vk::Timeline& t = MakeCutscene(1);
    vk::TimelineTrack track;
    track.kind = vk::TimelineTrackKind::Activation;
    track.target = &child;
    track.intervals = {{0.25f, 0.5f}, {0.75f, 1}};
    t.tracks.push_back(track);

    struct Case {
        int64_t frame;
        bool active;
    };
    const Case cases[] = {
        // active in the scene, switched off on the first frame
        {0, true},
        // before the first interval
        {1, false},
        // the last frame before it
        {14, false},
        // 15 frames land on 0.25: the start belongs to the interval
        {15, true},
        // 30 frames land on 0.5: so does the end
        {30, true},
        // just past it
        {31, false},
        // the last frame before the second interval
        {44, false},
        // the second interval...
        {45, true},
        // ... runs through the end of the cutscene
        {60, true},
        // held at the end
        {90, true},
    };
    for (const Case& c : cases) {
        FramesUntil(c.frame);
        EXPECT_EQ(child.IsActiveSelf(), c.active) << "frame " << c.frame;
    }

    // Stopped, the track no longer rules the child.
    t.Stop();
    child.SetActive(false);
    Frames(10);
    EXPECT_FALSE(child.IsActiveSelf());
}

TEST_F(Timeline, TheWrapModeDecidesWhetherTheEndIsHeldOrPlaybackStops) {
    struct Case {
        vk::TimelineWrapMode mode;
        bool playingAfterEnd;
        bool childBackOn;  // the child switched off by hand after the end
    };
    const Case cases[] = {
        // Hold keeps applying the last frame: the child comes back on
        {vk::TimelineWrapMode::Hold, true, true},
        // None stops: objects stay as they are left
        {vk::TimelineWrapMode::None, false, false},
    };
    for (const Case& c : cases) {
        vk::GameObject& root = world.CreateObject("Root");
        vk::GameObject& child = world.CreateObject("Child", &root);
        vk::Timeline& t = MakeCutscene(1, &root);
        t.wrapMode = c.mode;
        vk::TimelineTrack track;
        track.kind = vk::TimelineTrackKind::Activation;
        track.target = &child;
        track.intervals = {{0, 1}};
        t.tracks.push_back(track);
        fired.clear();

        Frames(60);
        EXPECT_EQ(fired, (Fired{{"end", Frame()}}));
        EXPECT_EQ(t.IsPlaying(), c.playingAfterEnd);
        EXPECT_TRUE(t.HasEnded());
        child.SetActive(false);
        Frames(30);
        EXPECT_EQ(child.IsActiveSelf(), c.childBackOn);
        EXPECT_EQ(fired.size(), 1u) << "onEnd is raised once";
        world.Destroy(root);
        Frames(1);
    }
}

TEST_F(Timeline, TimeScaleZeroHoldsTheCutscene) {
    vk::GameObject& camera = world.CreateObject("Camera");
    vk::Timeline& t = MakeCutscene(1);
    AddMarker(t, 0.5f, "half");
    vk::TimelineTrack track;
    track.target = &camera;
    track.keyframes = {{0, {0, 0, 0}, {}}, {1, {0, 0, 6}, {}}};
    t.tracks.push_back(track);

    Frames(20);
    const double time = t.GetTime();
    const float z = camera.GetTransform().GetLocalPosition().z;
    EXPECT_NEAR(z, 2.0f, 1e-4f);
    world.GetClock().SetTimeScale(0);
    Frames(120);
    EXPECT_TRUE(fired.empty());
    EXPECT_DOUBLE_EQ(t.GetTime(), time);
    EXPECT_FLOAT_EQ(camera.GetTransform().GetLocalPosition().z, z);

    // Running again, it goes on from where it held: 10 more frames to 0.5 s.
    world.GetClock().SetTimeScale(1);
    Frames(10);
    EXPECT_EQ(fired, (Fired{{"half", 150}}));
}

TEST_F(Timeline, DeactivationStopsItAndActivationPlaysItFromTheStart) {
    vk::Timeline& t = MakeCutscene(1);
    AddMarker(t, 0, "start");
    AddMarker(t, 0.5f, "half");

    Frames(20);
    EXPECT_EQ(fired, (Fired{{"start", 1}}));
    t.GetGameObject().SetActive(false);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_DOUBLE_EQ(t.GetTime(), 0.0);
    Frames(100);
    EXPECT_EQ(fired.size(), 1u) << "an inactive cutscene raises nothing";

    // Active again at frame 120: everything again, counted from there.
    t.GetGameObject().SetActive(true);
    EXPECT_TRUE(t.IsPlaying());
    Frames(120);
    EXPECT_EQ(fired, (Fired{{"start", 1}, {"start", 121}, {"half", 150}, {"end", 180}}));
}

TEST_F(Timeline, PauseResumeStopAndPlayGoThroughTheRegistry) {
    // Called from game code in the first frame of each row, before the cutscene updates.
    animtest::FrameAction& caller = animtest::MakeFrameAction(world, -1, {});
    vk::Timeline& t = MakeCutscene(1);
    AddMarker(t, 0.5f, "half");
    const vk::TypeInfo* type = vk::Registry::Get().Find("Timeline");
    ASSERT_NE(type, nullptr);
    // As a button binding or a delayed call would call them.
    auto call = [&](const char* method) {
        const vk::MethodInfo* m = type->FindMethod(method);
        ASSERT_NE(m, nullptr) << method;
        m->call(static_cast<vk::Component*>(&t), 0);
    };

    struct Case {
        const char* method;  // called in the row's first frame
        int frames;
        Fired fired;  // everything raised so far
    };
    const Case cases[] = {
        // frames 1..10
        {"", 10, {}},
        // paused in frame 11, before it moved: 50 frames do not move it
        {"Pause", 50, {}},
        // resumed in frame 61, which does not count: 20 more frames reach 0.5 s at 81
        {"Resume", 20, {}},
        // frame 81
        {"", 1, {{"half", 81}}},
        // stopped in frame 82: nothing, not even the end
        {"Stop", 60, {{"half", 81}}},
        // played in frame 142, from 0 in that frame
        {"Play", 61, {{"half", 81}, {"half", 172}, {"end", 202}}},
    };
    for (const Case& c : cases) {
        caller.frame = Frame() + 1;
        caller.action = [&] {
            if (*c.method) call(c.method);
        };
        Frames(c.frames);
        EXPECT_EQ(fired, c.fired) << "after " << c.method << " and frame " << Frame();
    }
}

TEST_F(Timeline, TheSceneFileFormGivesTracksMarkersAndBindings) {
    const char* kScene = R"({"name": "Kidnapping", "objects": [
      {"name": "Camera", "transform": {"position": [5, 5, 5]}},
      {"name": "Child"},
      {"name": "Handler", "components": [{"type": "Recorder"}]},
      {"name": "Cutscene", "components": [{"type": "Timeline", "fields": {
        "duration": 1,
        "tracks": [
          {"target": "/Camera", "keyframes": [
            {"time": 0, "position": [0, 0, 0]},
            {"time": 1, "position": [0, 0, 10], "rotation": [0, 90, 0]}]},
          {"kind": "Activation", "target": "/Child", "intervals": [{"start": 0, "end": 0.5}]}
        ],
        "markers": [{"time": 0.5, "event": [{"target": "/Handler", "call": "Recorder.Ping"}]}],
        "onEnd": [
          {"target": "/Handler", "call": "Recorder.PingWith", "argument": 7},
          {"target": "/Cutscene", "setActive": false}]
      }}]}
    ]})";
    std::vector<vk::SceneError> errors;
    auto scene = vk::SceneFile::Parse(kScene, "kidnapping.json", ".", errors);
    ASSERT_NE(scene, nullptr) << (errors.empty() ? "" : errors.front().ToString());
    scene->Instantiate(world);
    vk::GameObject& camera = *world.Find("/Camera");
    vk::GameObject& child = *world.Find("/Child");
    auto& handler = *world.Find("/Handler")->GetComponent<vktest::Recorder>();
    handler.logUpdates = false;
    vk::Timeline& t = *world.Find("/Cutscene")->GetComponent<vk::Timeline>();

    Frames(29);
    EXPECT_EQ(handler.calls, 0);
    Frames(1);
    EXPECT_EQ(handler.calls, 1);
    EXPECT_NEAR(camera.GetTransform().GetLocalPosition().z, 5.0f, 1e-4f);
    EXPECT_TRUE(child.IsActiveSelf());
    Frames(1);
    EXPECT_FALSE(child.IsActiveSelf());

    Frames(28);
    EXPECT_EQ(handler.lastArgument, -1);
    Frames(1);
    // The end calls the game's handler, then switches the cutscene off.
    EXPECT_EQ(handler.lastArgument, 7);
    EXPECT_FALSE(t.GetGameObject().IsActiveSelf());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(vk::ApproxEqual(camera.GetTransform().GetLocalRotation(), vk::Euler(0, 90, 0)));
    EXPECT_EQ(handler.calls, 1);
}

}  // namespace
