// Navigation: the mesh built from a scene's static colliders, paths round
// obstacles, and agents that walk them, stop, and keep out of each other's way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_system.h"
#include "tests/engine/physics/physics_world.h"

using vk::Vec3;

namespace {

const char* const kBoxWall =
    R"({"name": "Wall", "layer": "Walls", "transform": {"position": [0, 1.5, 0]},
    "components": [{"type": "BoxCollider", "fields": {"size": [12, 3, 1]}}]})";

// A 20 m floor (top at y 0), a wall 12 m long across the middle (z 0, on the
// "Walls" layer), the surface, then the objects of `more`.
std::string Level(const std::string& surfaceFields, const std::string& more = "",
                  const std::string& wall = kBoxWall) {
    return R"({"objects": [
        {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]}, )" +
           wall + R"(,
        {"name": "Nav", "components": [{"type": "NavMeshSurface", "fields": )" +
           surfaceFields + R"(}]})" + more + "]}";
}

// The wall with one more component.
std::string WallWith(const std::string& component) {
    std::string wall = kBoxWall;
    wall.insert(wall.size() - 2, ", " + component);
    return wall;
}

std::string Agent(const std::string& name, Vec3 at) {
    return R"(, {"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(at.x) +
           ", " + std::to_string(at.y) + ", " + std::to_string(at.z) +
           R"(]}, "components": [{"type": "NavMeshAgent", "fields": {"radius": 0.4, "speed": 3, "angularSpeed": 720}}]})";
}

const char* const kObstacleWalls = R"({"agentRadius": 0.4, "obstacleLayers": ["Walls"]})";

class NavWorld : public vktest::PhysicsWorld {
public:
    vk::NavMeshAgent& AgentOf(const char* path) {
        return *Get(path)->GetComponent<vk::NavMeshAgent>();
    }
    static Vec3 At(vk::NavMeshAgent& agent) { return agent.GetTransform().GetPosition(); }
    static float PathLength(const std::vector<Vec3>& corners) {
        float length = 0;
        for (size_t n = 1; n < corners.size(); ++n)
            length += vk::Distance(corners[n - 1], corners[n]);
        return length;
    }
};

class NavMesh : public ::testing::Test, public NavWorld {};
class NavAgent : public ::testing::Test, public NavWorld {};

TEST_F(NavMesh, IsBuiltAtTheFirstUpdateFromTheStaticColliders) {
    Build(Level(kObstacleWalls));
    vk::NavSystem& nav = world.GetSystem<vk::NavSystem>();
    EXPECT_FALSE(nav.HasNavMesh()) << "not before the frame";
    Frames(1);
    EXPECT_TRUE(nav.HasNavMesh());
    EXPECT_GT(nav.GetPolygonCount(), 0);
    vk::NavMeshHit hit;
    ASSERT_TRUE(vk::NavMesh::SamplePosition(world, {3, 0.5f, -4}, hit, 1));
    EXPECT_NEAR(hit.position.y, 0, 0.15);
    EXPECT_NEAR(hit.position.x, 3, 1e-3);
}

TEST_F(NavMesh, LayersAndModifiersDecideWhatBlocksAndWhatIsGround) {
    struct Case {
        const char* what;
        std::string surface;  // the NavMeshSurface's fields
        std::string wall;     // the wall object
        bool blocks;          // the wall stands between z -5 and z 5
        bool topIsGround;     // its top (y 3) is walkable
    };
    // Agents thin enough to fit on the 1 m wall's top, were it ground.
    const std::string thin = R"("agentRadius": 0.1, "cellSize": 0.1)";
    const Case cases[] = {
        // On a walkable layer the wall blocks, and its top is ground.
        {"walkable layer", "{" + thin + "}", kBoxWall, true, true},
        // On an obstacle layer it blocks and is never ground.
        {"obstacle layer", "{" + thin + R"(, "obstacleLayers": ["Walls"]})", kBoxWall, true, false},
        // A layer the surface leaves out is not there at all.
        {"left out", "{" + thin + R"(, "layers": ["Default"]})", kBoxWall, false, false},
        // A modifier overrides the layers.
        {"modifier: ignore", "{" + thin + "}",
         WallWith(R"({"type": "NavMeshModifier", "fields": {"mode": "Ignore"}})"), false, false},
        {"modifier: not walkable", "{" + thin + "}",
         WallWith(R"({"type": "NavMeshModifier", "fields": {"mode": "NotWalkable"}})"), true,
         false},
        {"modifier: walkable on an obstacle layer",
         "{" + thin + R"(, "obstacleLayers": ["Walls"]})",
         WallWith(R"({"type": "NavMeshModifier", "fields": {"mode": "Walkable"}})"), true, true},
        // Wider agents do not fit on it.
        {"wide agents", R"({"agentRadius": 0.4})", kBoxWall, true, false},
        // The same wall as a triangle mesh, tilted a little, blocks as the box does.
        {"mesh wall", "{" + thin + "}",
         R"({"name": "Wall", "transform": {"position": [0, 1.5, 0], "rotation": [0, 0, 2],
             "scale": [12, 3, 1]}, "components": [{"type": "MeshCollider", "fields": {"primitive": "Cube"}}]})",
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vktest::PhysicsWorld w;
        w.Build(Level(c.surface, "", c.wall));
        w.Frames(1);
        std::vector<Vec3> corners;
        ASSERT_TRUE(vk::NavMesh::CalculatePath(w.world, {0, 0, -5}, {0, 0, 5}, corners));
        const float length = PathLength(corners);
        if (c.blocks)
            EXPECT_GT(length, 14) << "round the end of the wall";
        else
            EXPECT_NEAR(length, 10, 0.1) << "straight through";
        vk::NavMeshHit hit;
        EXPECT_EQ(vk::NavMesh::SamplePosition(w.world, {0, 3.2f, 0}, hit, 0.5f), c.topIsGround);
    }
}

TEST_F(NavAgent, WalksToItsDestinationRoundAWallFacingTheWayItGoes) {
    Build(Level(kObstacleWalls, Agent("Guard", {0, 0, -5})));
    Frames(1);
    vk::NavMeshAgent& guard = AgentOf("/Guard");
    ASSERT_TRUE(guard.IsOnNavMesh());
    ASSERT_TRUE(guard.SetDestination({0, 0, 5}));
    Frames(1);
    EXPECT_TRUE(guard.HasPath());
    EXPECT_GT(guard.GetRemainingDistance(), 11)
        << "the way round is longer than the 10 m straight line";

    float widest = 0;
    int moving = 0, facing = 0;
    bool throughWall = false;
    for (int frame = 0; frame < 60 * 15 && guard.HasPath(); ++frame) {
        Frames(1);
        const Vec3 p = At(guard);
        widest = std::max(widest, std::fabs(p.x));
        if (std::fabs(p.x) < 6 && std::fabs(p.z) < 0.5f + 0.3f) throughWall = true;
        const Vec3 v = guard.GetVelocity();
        if (vk::Length(v) > 1) {
            ++moving;
            if (vk::Dot(guard.GetTransform().GetForward(), vk::Normalize(v)) > 0.9f) ++facing;
        }
    }
    EXPECT_FALSE(guard.HasPath()) << "arrived";
    EXPECT_LT(vk::Distance(At(guard), {0, 0, 5}), 0.2f);
    EXPECT_EQ(guard.GetRemainingDistance(), 0);
    EXPECT_FALSE(throughWall);
    EXPECT_GT(widest, 6) << "it went round the end of the wall";
    ASSERT_GT(moving, 60);
    EXPECT_GT(facing, moving * 8 / 10) << "facing its way most of the walk";
}

TEST_F(NavAgent, StandsStillWhileStoppedDisabledInactiveOrTimeIsStopped) {
    struct Case {
        const char* what;
        std::function<void(vk::NavMeshAgent&)> hold;
        std::function<void(vk::NavMeshAgent&)> release;
    };
    const Case cases[] = {
        {"stopped", [](vk::NavMeshAgent& a) { a.SetIsStopped(true); },
         [](vk::NavMeshAgent& a) { a.SetIsStopped(false); }},
        {"disabled", [](vk::NavMeshAgent& a) { a.SetEnabled(false); },
         [](vk::NavMeshAgent& a) { a.SetEnabled(true); }},
        {"object inactive", [](vk::NavMeshAgent& a) { a.GetGameObject().SetActive(false); },
         [](vk::NavMeshAgent& a) { a.GetGameObject().SetActive(true); }},
        {"time scale 0", [](vk::NavMeshAgent& a) { a.GetWorld().GetClock().SetTimeScale(0); },
         [](vk::NavMeshAgent& a) { a.GetWorld().GetClock().SetTimeScale(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vktest::PhysicsWorld w;
        w.Build(Level(kObstacleWalls, Agent("Guard", {-6, 0, -5})));
        w.Frames(1);
        vk::NavMeshAgent& guard = *w.Get("/Guard")->GetComponent<vk::NavMeshAgent>();
        const Vec3 start = guard.GetTransform().GetPosition();
        ASSERT_TRUE(guard.SetDestination({6, 0, -5}));
        c.hold(guard);
        w.Run(2);
        EXPECT_LT(vk::Distance(guard.GetTransform().GetPosition(), start), 1e-4f);
        EXPECT_TRUE(guard.HasPath()) << "it keeps its destination";
        c.release(guard);
        w.Run(2);
        EXPECT_GT(vk::Distance(guard.GetTransform().GetPosition(), start), 3) << "walking again";
    }
}

TEST_F(NavAgent, MovesSmoothlyAtAnyFrameRate) {
    struct Case {
        const char* what;
        double fps;
    };
    const Case cases[] = {
        // Most frames fall between two crowd steps: shown part of the way,
        // they still move.
        {"144 fps", 144},
        // Steps and frames out of phase: one step, then none, then one...
        {"100 fps", 100},
        // Two steps a frame.
        {"30 fps", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vktest::PhysicsWorld w;
        w.Build(Level(kObstacleWalls, Agent("Guard", {-6, 0, -5})));
        const double dt = 1 / c.fps;
        w.world.Step(dt);
        vk::NavMeshAgent& guard = *w.Get("/Guard")->GetComponent<vk::NavMeshAgent>();
        ASSERT_TRUE(guard.SetDestination({6, 0, -5}));
        // Up to its 3 m/s within half a second; then a second of frames,
        // each of which should move it speed x the frame's time.
        for (int n = 0; n < static_cast<int>(c.fps) / 2; ++n) w.world.Step(dt);
        const float expected = 3 * static_cast<float>(dt);
        Vec3 before = guard.GetTransform().GetPosition();
        for (int n = 0; n < static_cast<int>(c.fps); ++n) {
            w.world.Step(dt);
            const Vec3 now = guard.GetTransform().GetPosition();
            const float moved = vk::Distance(now, before);
            EXPECT_NEAR(moved, expected, expected * 0.1f) << "frame " << n;
            before = now;
        }
    }
}

TEST_F(NavAgent, HeldWhileWalkingItStandsWhereItIsSeen) {
    struct Case {
        const char* what;
        std::function<void(vk::NavMeshAgent&)> hold;
    };
    // At 144 fps the transform is shown up to a step (5 cm at 3 m/s) short
    // of where the crowd has the agent: held, it must not walk that on.
    const Case cases[] = {
        {"stopped", [](vk::NavMeshAgent& a) { a.SetIsStopped(true); }},
        {"path reset", [](vk::NavMeshAgent& a) { a.ResetPath(); }},
        {"disabled", [](vk::NavMeshAgent& a) { a.SetEnabled(false); }},
    };
    const double dt = 1.0 / 144;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vktest::PhysicsWorld w;
        w.Build(Level(kObstacleWalls, Agent("Guard", {-6, 0, -5})));
        w.world.Step(dt);
        vk::NavMeshAgent& guard = *w.Get("/Guard")->GetComponent<vk::NavMeshAgent>();
        ASSERT_TRUE(guard.SetDestination({6, 0, -5}));
        // 1 s and a frame and a half's worth of steps: between two of them.
        for (int n = 0; n < 146; ++n) w.world.Step(dt);
        const Vec3 seen = guard.GetTransform().GetPosition();
        ASSERT_GT(vk::Distance(guard.GetNextPosition(), seen), 0.01f) << "a step ahead";
        c.hold(guard);
        for (int n = 0; n < 144; ++n) w.world.Step(dt);
        EXPECT_LT(vk::Distance(guard.GetTransform().GetPosition(), seen), 1e-3f);
    }
}

TEST_F(NavAgent, TwoAgentsOnACollisionCourseDoNotPassThroughEachOther) {
    Build(Level(kObstacleWalls, Agent("Left", {-4, 0, -5}) + Agent("Right", {4, 0, -5})));
    Frames(1);
    vk::NavMeshAgent& left = AgentOf("/Left");
    vk::NavMeshAgent& right = AgentOf("/Right");
    ASSERT_TRUE(left.SetDestination({4, 0, -5}));
    ASSERT_TRUE(right.SetDestination({-4, 0, -5}));
    float closest = 100;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        Frames(1);
        closest = std::min(closest, vk::Distance(At(left), At(right)));
    }
    // Their radii are 0.4 each.
    EXPECT_GT(closest, 0.8f * 0.95f);
    EXPECT_LT(vk::Distance(At(left), {4, 0, -5}), 0.3f);
    EXPECT_LT(vk::Distance(At(right), {-4, 0, -5}), 0.3f);
}

}  // namespace

namespace {

// A collider scaled past a float's range has infinite or NaN corners; the
// build made voxel numbers of them (an undefined float-to-int conversion).
// It is left out with a line saying so, and the rest still makes a mesh.
TEST_F(NavMesh, AColliderOfNumbersPastAFloatIsLeftOutWithALine) {
    struct Case {
        const char* wall;
        const char* what;
    };
    const Case cases[] = {
        // An upright box, voxelised as a column: its half width is infinite.
        {R"({"name": "Wall", "transform": {"position": [0, 1.5, 0], "scale": [3e38, 1, 1]},
            "components": [{"type": "BoxCollider", "fields": {"size": [12, 3, 1]}}]})",
         "upright box"},
        // A tilted box, rasterised as triangles: its corners are infinite.
        {R"({"name": "Wall", "transform": {"position": [0, 1.5, 0], "rotation": [0, 0, 30],
            "scale": [3e38, 3e38, 1]},
            "components": [{"type": "BoxCollider", "fields": {"size": [12, 3, 1]}}]})",
         "tilted box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.DestroyAll();
        vk::Log::Clear();
        Build(Level(R"({"agentRadius": 0.4})", "", c.wall));
        Frames(1);
        vk::NavSystem& nav = world.GetSystem<vk::NavSystem>();
        EXPECT_TRUE(nav.HasNavMesh());
        int lines = 0;
        for (const vk::LogLine& line : vk::Log::GetLines())
            if (line.tag == "nav" &&
                line.text ==
                    "the collider on /Wall has a position or size that is not a finite "
                    "number; it is left out of the navigation mesh")
                ++lines;
        EXPECT_EQ(lines, 1);
        vk::NavMeshHit hit;
        EXPECT_TRUE(vk::NavMesh::SamplePosition(world, {3, 0.5f, -4}, hit, 1));
    }
}

}  // namespace
