// Closed doors against a walking player: whatever the side, the angle and the
// speed, the capsule never gets through or into the leaf; open, the doorway
// lets it pass.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/physics.h"
#include "tests/kits/fps/fps_scene.h"

namespace {

using fpstest::FpsScene;

constexpr float kDoorZ = 3;
constexpr float kRadius = 0.4f;  // the test player's
constexpr float kHalfLeaf = 0.05f;

// A doorway in a wall across z = kDoorZ, 1 m wide at x -0.5..0.5, with a door
// of `kind` (0 a SwingingDoor, 1 a KeyDoor) filling it; the walls are long
// enough that a slanted walk slides along them for its whole time.
vk::SwingingDoor& Doorway(FpsScene& s, int kind) {
    for (float x : {-10.5f, 10.5f})
        s.Object("Wall", {x, 1, kDoorZ}).AddComponent<vk::BoxCollider>().SetSize({20, 2, 0.1f});
    vk::SwingingDoor& door =
        kind == 0 ? s.AddDoor<vk::SwingingDoor>("Door", kDoorZ)
                  : static_cast<vk::SwingingDoor&>(s.AddDoor<vk::KeyDoor>("Door", kDoorZ));
    if (kind == 1) static_cast<vk::KeyDoor&>(door).keyType = "brass";
    return door;
}

// Walks the player from 2 m before the doorway's centre through it along
// `degrees` off the door's normal, from the front (side 1: -z to +z) or the
// back (-1), for the time the walk would take with nothing in the way, plus a
// second. Returns the closest the player's axis came to (or how far past) the
// door's plane, metres, on the far side negative.
float Walk(FpsScene& s, float degrees, float side, float speed) {
    const float a = degrees * 3.14159265f / 180;
    const vk::Vec3 way{std::sin(a) * side, 0, std::cos(a) * side};
    s.player->GetTransform().SetPosition({-way.x * 2, 0, kDoorZ - way.z * 2});
    vk::Physics::SyncTransforms(s.world);
    s.Frames(1);
    float closest = 1e9f;
    const int frames = static_cast<int>((4 / speed + 1) * 60);
    for (int n = 0; n < frames; ++n) {
        s.body->Move(way * (speed / 60));
        s.Frames(1);
        const float z = s.player->GetTransform().GetPosition().z;
        closest = std::min(closest, (kDoorZ - z) * side);
    }
    return closest;
}

TEST(FpsDoorBlock, AClosedDoorStopsThePlayerFromEverySideAngleAndSpeed) {
    struct Way {
        const char* name;
        float degrees;  // off the door's normal
        float side;     // 1 from the front, -1 from behind
    };
    const Way ways[] = {
        // Head-on, from either side.
        {"head-on from the front", 0, 1},
        {"head-on from behind", 0, -1},
        // Slanted: the capsule slides along the leaf into the frame.
        {"30 degrees from the front", 30, 1},
        {"30 degrees from behind", -30, -1},
        {"60 degrees from the front", -60, 1},
        {"60 degrees from behind", 60, -1},
        // Almost along the leaf, brushing it all the way.
        {"along the leaf from the front", 85, 1},
        {"along the leaf from behind", -85, -1},
    };
    const char* doors[] = {"SwingingDoor", "KeyDoor"};
    const float speeds[] = {1, 4, 8};  // metres a second: a stroll, a walk, a sprint
    for (int kind = 0; kind < 2; ++kind) {
        for (const Way& w : ways) {
            for (float speed : speeds) {
                SCOPED_TRACE(std::string(doors[kind]) + ", " + w.name + ", " +
                             std::to_string(speed) + " m/s");
                FpsScene s;
                vk::SwingingDoor& door = Doorway(s, kind);
                const float closest = Walk(s, w.degrees, w.side, speed);
                EXPECT_FALSE(door.IsOpen());
                // Never past the plane, nor into the leaf: the axis stays a radius from its face.
                EXPECT_GE(closest, kRadius + kHalfLeaf - 0.02f);
            }
        }
    }
}

TEST(FpsDoorBlock, AnOpenDoorLetsThePlayerThroughHeadOn) {
    const char* doors[] = {"SwingingDoor", "KeyDoor"};
    for (int kind = 0; kind < 2; ++kind) {
        for (float side : {1.0f, -1.0f}) {
            SCOPED_TRACE(std::string(doors[kind]) +
                         (side > 0 ? " from the front" : " from behind"));
            FpsScene s;
            vk::SwingingDoor& door = Doorway(s, kind);
            door.Open();
            s.Run(1);
            ASSERT_TRUE(door.IsOpen());
            // Through: more than a metre beyond the plane.
            EXPECT_LT(Walk(s, 0, side, 4), -1.0f);
        }
    }
}

}  // namespace
