// The waypoint follower: the same path at any frame rate, once or in a loop,
// facing its way, its walk bool, and stopping where it stands when removed;
// on the navigation mesh through the object's agent, pausing while the agent
// is stopped.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/quaternion.h"
#include "engine/nav/nav_mesh_agent.h"
#include "kits/kit_types.h"
#include "kits/waypoints/waypoint_follower.h"
#include "tests/engine/physics/physics_world.h"

using vk::Vec3;

namespace {

// The walker starts at (-1, 0, 0); the loop runs A → B → C → D → A.
const Vec3 kStart{-1, 0, 0};
const Vec3 kSquare[] = {{3, 0, 0}, {3, 0, 2.5f}, {0, 0, 2.5f}, {0, 0, 0}};

std::string Text(Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           "]";
}

// The four waypoints, then a walker with the follower's `fields` and the
// components of `more`; `ground` adds a floor and a navigation surface.
std::string Yard(const std::string& fields, const std::string& more = "", bool ground = false) {
    std::string objects;
    if (ground)
        objects += R"({"name": "Floor", "transform": {"position": [0, -0.5, 0]},
            "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
            {"name": "Nav", "components": [{"type": "NavMeshSurface", "fields": {"agentRadius": 0.3}}]}, )";
    const char* names[] = {"A", "B", "C", "D"};
    for (int n = 0; n < 4; ++n)
        objects += R"({"name": ")" + std::string(names[n]) + R"(", "transform": {"position": )" +
                   Text(kSquare[n]) + "}}, ";
    objects +=
        R"({"name": "Walker", "transform": {"position": )" + Text(kStart) +
        R"(}, "components": [)" + more +
        R"({"type": "WaypointFollower", "fields": {"waypoints": ["/A", "/B", "/C", "/D"], )" +
        fields + "}}]}";
    return R"({"objects": [)" + objects + "]}";
}

// Where a follower from kStart is after `distance` metres of the loop.
Vec3 AlongLoop(float distance) {
    Vec3 at = kStart;
    for (int n = 0;; n = (n + 1) % 4) {
        const float leg = vk::Distance(at, kSquare[n]);
        if (distance <= leg) return at + (kSquare[n] - at) * (distance / leg);
        distance -= leg;
        at = kSquare[n];
    }
}

class FollowerWorld : public vktest::PhysicsWorld {
public:
    FollowerWorld() { vk::RegisterKitTypes(); }
    ~FollowerWorld() { vk::GetWaypointHooks() = vk::WaypointHooks(); }

    vk::WaypointFollower& Follower() {
        return *Get("/Walker")->GetComponent<vk::WaypointFollower>();
    }
    Vec3 At() { return Get("/Walker")->GetTransform().GetPosition(); }
    // Seconds of frames `dt` long.
    void RunAt(double dt, double seconds) {
        const int count = static_cast<int>(std::lround(seconds / dt));
        for (int n = 0; n < count; ++n) world.Step(dt);
    }
};

class WaypointFollower : public vktest::WorldTest<FollowerWorld> {};

TEST_F(WaypointFollower, WalksTheSamePathAtAnyFrameRate) {
    struct Case {
        const char* what;
        double fps;
    };
    const Case cases[] = {
        // Steps of 5.7 cm: a follower that dropped the rest of a step at
        // a waypoint would lose up to that much at each of them.
        {"30 fps", 30},
        {"60 fps", 60},
        // Many short steps: any error that adds up per frame shows here.
        {"144 fps", 144},
    };
    const float speed = 1.7f;
    const int samples = 24;  // every 0.5 s for 12 s: more than three laps
    std::vector<std::vector<Vec3>> runs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FollowerWorld w;
        w.Build(Yard(R"("speed": 1.7, "loop": true)"));
        std::vector<Vec3> run;
        for (int n = 1; n <= samples; ++n) {
            w.RunAt(1 / c.fps, 0.5);
            run.push_back(w.At());
            const Vec3 expected = AlongLoop(speed * 0.5f * static_cast<float>(n));
            EXPECT_LT(vk::Distance(run.back(), expected), 0.005f)
                << "at " << 0.5 * n << " s: (" << run.back().x << ", " << run.back().z
                << "), the path has (" << expected.x << ", " << expected.z << ")";
        }
        runs.push_back(run);
    }
    for (size_t r = 1; r < runs.size(); ++r)
        for (int n = 0; n < samples; ++n)
            EXPECT_LT(
                vk::Distance(runs[r][static_cast<size_t>(n)], runs[0][static_cast<size_t>(n)]),
                0.01f)
                << cases[r].what << " against " << cases[0].what << " at " << 0.5 * (n + 1) << " s";
}

TEST_F(WaypointFollower, GoesRoundInALoopOrStopsAtTheLastWaypoint) {
    struct Case {
        const char* what;
        bool loop;
        std::vector<int> arrivals;  // in the first 12 s
        bool finished;
        Vec3 end;  // where it is after 12 s
    };
    const Case cases[] = {
        // 4 m to A, then 11 m a lap: 24 m in 12 s is A..D, A..D (at 23 m) and
        // on towards A.
        {"loop", true, {0, 1, 2, 3, 0, 1, 2, 3}, false, AlongLoop(24)},
        // Once: A to D and it stays on D, 10 m after A.
        {"once", false, {0, 1, 2, 3}, true, kSquare[3]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FollowerWorld w;
        std::vector<int> arrivals;
        int finishes = 0;
        vk::GetWaypointHooks().arrived.Add(
            [&](vk::WaypointFollower&, int index) { arrivals.push_back(index); });
        vk::GetWaypointHooks().finished.Add([&](vk::WaypointFollower&) { ++finishes; });
        w.Build(Yard(std::string(R"("speed": 2, "loop": )") + (c.loop ? "true" : "false")));
        w.Run(12);
        EXPECT_EQ(arrivals, c.arrivals);
        EXPECT_EQ(w.Follower().IsFinished(), c.finished);
        EXPECT_EQ(finishes, c.finished ? 1 : 0);
        EXPECT_EQ(w.Follower().IsWalking(), !c.finished);
        EXPECT_LT(vk::Distance(w.At(), c.end), 0.01f);
    }
}

TEST_F(WaypointFollower, TurnsToFaceItsWayAtItsTurnSpeed) {
    struct Case {
        const char* what;
        float turnSpeed;
        float yawAfter;  // degrees, 0.5 s after the corner at A, where it turns from +x to +z
    };
    const Case cases[] = {
        // 0 turns at once.
        {"at once", 0, 0},
        // 90 degrees a second: half way round in half a second.
        {"90 a second", 90, 45},
        // Fast enough to have finished turning.
        {"360 a second", 360, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FollowerWorld w;
        w.Build(Yard(R"("speed": 2, "turnSpeed": )" + std::to_string(c.turnSpeed)));
        // 4 m to A at 2 m/s: just before it, facing +x (yaw 90) whatever the
        // turn speed (the walker starts facing +z, a quarter turn off).
        w.Run(1.9);
        EXPECT_NEAR(vk::EulerAngles(w.Get("/Walker")->GetTransform().GetRotation()).y, 90, 0.5f);
        w.Run(0.6);
        // Facing +z is yaw 0 (360): measure how far it still is from it.
        const float yaw = vk::EulerAngles(w.Get("/Walker")->GetTransform().GetRotation()).y;
        const float left = std::fmin(std::fabs(yaw), std::fabs(360 - yaw));
        EXPECT_NEAR(left, c.yawAfter, 2.0f);
    }
}

TEST_F(WaypointFollower, SetsItsWalkBoolWhileItWalks) {
    const std::string animator =
        R"({"type": "Animator", "fields": {"parameters": [{"name": "moving"}],
            "states": [{"name": "Walk", "conditions": [{"parameter": "moving"}]}],
            "defaultState": "Idle"}}, )";
    Build(Yard(R"("speed": 4, "loop": false, "walkBool": "moving")", animator));
    vk::Animator& anim = *Get("/Walker")->GetComponent<vk::Animator>();
    Frames(1);
    EXPECT_TRUE(anim.GetBool("moving")) << "walking to A";
    // 10 m of path at 4 m/s: at D by 3 s.
    Run(3);
    EXPECT_TRUE(Follower().IsFinished());
    EXPECT_FALSE(anim.GetBool("moving")) << "at the end of a path without loop";
    EXPECT_TRUE(anim.GetCurrentState() == "Idle");
}

TEST_F(WaypointFollower, RemovedItStopsWhereItStands) {
    const std::string animator =
        R"({"type": "Animator", "fields": {"parameters": [{"name": "walking"}]}}, )";
    Build(Yard(R"("speed": 2)", animator));
    Run(1);
    vk::Animator& anim = *Get("/Walker")->GetComponent<vk::Animator>();
    ASSERT_TRUE(anim.GetBool("walking"));
    world.Destroy(Follower());
    // Destroyed at the end of this frame: it still moves in it.
    Frames(1);
    const Vec3 stood = At();
    EXPECT_FALSE(anim.GetBool("walking"));
    Run(1);
    EXPECT_LT(vk::Distance(At(), stood), 1e-4f);
}

TEST_F(WaypointFollower, PassesByAWaypointThatIsGone) {
    Build(Yard(R"("speed": 2, "loop": false)"));
    std::vector<int> arrivals;
    vk::GetWaypointHooks().arrived.Add(
        [&](vk::WaypointFollower&, int index) { arrivals.push_back(index); });
    world.Destroy(*Get("/B"));
    // 4 m to A, then straight to C (3.9 m) and D.
    Run(8);
    EXPECT_EQ(arrivals, (std::vector<int>{0, 2, 3}));
    EXPECT_LT(vk::Distance(At(), kSquare[3]), 1e-4f);
}

// ---- with a navigation agent ----

const char* const kAgent =
    R"({"type": "NavMeshAgent", "fields": {"radius": 0.3, "acceleration": 40}}, )";

TEST_F(WaypointFollower, WalksTheNavMeshThroughItsAgent) {
    Build(Yard(R"("speed": 2, "arriveDistance": 0.3)", kAgent, true));
    std::vector<int> arrivals;
    vk::GetWaypointHooks().arrived.Add(
        [&](vk::WaypointFollower&, int index) { arrivals.push_back(index); });
    Frames(1);
    vk::NavMeshAgent& agent = *Get("/Walker")->GetComponent<vk::NavMeshAgent>();
    EXPECT_TRUE(Follower().IsUsingAgent()) << "from the first frame";
    EXPECT_FLOAT_EQ(agent.speed, 2) << "the follower's speed";
    EXPECT_LT(vk::Distance(agent.GetDestination(), kSquare[0]), 0.2f);
    // 15 m (A, then a lap) at 2 m/s, with slowing at the corners.
    Run(10);
    ASSERT_GE(arrivals.size(), 5u);
    EXPECT_EQ(std::vector<int>(arrivals.begin(), arrivals.begin() + 5),
              (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST_F(WaypointFollower, WalksTheSameNavMeshPathAtAnyFrameRate) {
    struct Case {
        const char* what;
        double fps;
    };
    const Case cases[] = {
        // Two crowd steps a frame: a follower deciding once a frame would
        // miss every other step's arrival.
        {"30 fps", 30},
        // One crowd step a frame: the measure the others are held to.
        {"60 fps", 60},
        // Most frames have no step: the agent is shown between two.
        {"144 fps", 144},
    };
    // A sixth of a second is the shortest time all three frame rates share;
    // 21 s is A (4 m) and three laps of 11 m at 2 m/s, slowing at corners.
    const double every = 1.0 / 6;
    const int samples = 126;
    struct Run {
        std::vector<Vec3> at;
        std::vector<int> arrivals;
    };
    std::vector<Run> runs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FollowerWorld w;
        Run run;
        vk::GetWaypointHooks().arrived.Add(
            [&](vk::WaypointFollower&, int index) { run.arrivals.push_back(index); });
        w.Build(Yard(R"("speed": 2, "arriveDistance": 0.3)", kAgent, true));
        for (int n = 0; n < samples; ++n) {
            w.RunAt(1 / c.fps, every);
            run.at.push_back(w.At());
        }
        EXPECT_TRUE(w.Follower().IsUsingAgent());
        EXPECT_GE(run.arrivals.size(), 13u) << "A, then three laps of four";
        runs.push_back(run);
    }
    const Run& measure = runs[1];
    for (size_t r = 0; r < runs.size(); ++r) {
        EXPECT_EQ(runs[r].arrivals, measure.arrivals) << cases[r].what;
        for (size_t n = 0; n < static_cast<size_t>(samples); ++n)
            EXPECT_LT(vk::Distance(runs[r].at[n], measure.at[n]), 0.01f)
                << cases[r].what << " against 60 fps at " << every * static_cast<double>(n + 1)
                << " s";
    }
}

TEST_F(WaypointFollower, WaitsWhileItsAgentIsStoppedAndGoesOnAfter) {
    const std::string animator =
        R"({"type": "Animator", "fields": {"parameters": [{"name": "walking"}]}}, )";
    Build(Yard(R"("speed": 2)", std::string(kAgent) + animator, true));
    vk::NavMeshAgent& agent = *Get("/Walker")->GetComponent<vk::NavMeshAgent>();
    vk::Animator& anim = *Get("/Walker")->GetComponent<vk::Animator>();
    Run(1);
    ASSERT_TRUE(anim.GetBool("walking"));
    // Other code (a guard's script) stops the agent.
    agent.SetIsStopped(true);
    Frames(1);
    const Vec3 stood = At();
    Run(2);
    EXPECT_LT(vk::Distance(At(), stood), 0.01f) << "it waits";
    EXPECT_FALSE(anim.GetBool("walking"));
    EXPECT_EQ(Follower().GetCurrentIndex(), 0);
    agent.SetIsStopped(false);
    Run(2);
    EXPECT_TRUE(anim.GetBool("walking"));
    EXPECT_EQ(Follower().GetCurrentIndex(), 1) << "it went on to A and turned for B";
}

TEST_F(WaypointFollower, RemovedItsAgentStopsWhereItStands) {
    const std::string animator =
        R"({"type": "Animator", "fields": {"parameters": [{"name": "walking"}]}}, )";
    Build(Yard(R"("speed": 2)", std::string(kAgent) + animator, true));
    vk::NavMeshAgent& agent = *Get("/Walker")->GetComponent<vk::NavMeshAgent>();
    vk::Animator& anim = *Get("/Walker")->GetComponent<vk::Animator>();
    Run(1);
    ASSERT_TRUE(agent.HasPath());
    world.Destroy(Follower());
    Frames(1);
    const Vec3 stood = At();
    EXPECT_FALSE(agent.HasPath()) << "the path was the follower's";
    EXPECT_FALSE(anim.GetBool("walking"));
    Run(1);
    EXPECT_LT(vk::Distance(At(), stood), 0.01f);
}

TEST_F(WaypointFollower, DisabledItStandsAndEnabledItGoesOn) {
    struct Case {
        const char* what;
        std::string more;  // the walker's other components
    };
    const Case cases[] = {
        // It moves the transform itself.
        {"no agent", ""},
        // Its agent's path was dropped: enabled again, it must ask again.
        {"agent", kAgent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FollowerWorld w;
        w.Build(Yard(R"("speed": 2)", c.more, true));
        w.Run(1);
        w.Follower().SetEnabled(false);
        w.Frames(1);
        const Vec3 stood = w.At();
        w.Run(1);
        EXPECT_LT(vk::Distance(w.At(), stood), 0.01f);
        w.Follower().SetEnabled(true);
        // 2 m left to A: there and on towards B.
        w.Run(2);
        EXPECT_EQ(w.Follower().GetCurrentIndex(), 1);
    }
}

}  // namespace
