// The first-person player: walls it never passes, the complaints players have
// of such controllers, the frozen switch, the view's limits and the scene check.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/kits/fps/player_world.h"

using vk::Vec3;

namespace {

class PlayerWalls : public vktest::WorldTest<vktest::PlayerWorld> {};
class PlayerComplaints : public vktest::WorldTest<vktest::PlayerWorld> {};
class PlayerInput : public vktest::WorldTest<vktest::PlayerWorld> {};

// What a run recorded each frame.
struct Sample {
    Vec3 feet, eye;
    bool grounded;
    float verticalSpeed;
};

// Runs at 60 frames a second and samples after each frame, so the first entry is already one frame
// in. Adding 0.5 before the cast rounds to the nearest count: 0.8 s gives 48 frames even if the
// product lands just below 48.
std::vector<Sample> Record(vktest::PlayerWorld& w, vk::PlayerController& p, double seconds) {
    std::vector<Sample> out;
    for (int n = 0; n < static_cast<int>(seconds * 60 + 0.5); ++n) {
        w.Frames(1);
        out.push_back({w.Feet(p), w.Eye(p), p.IsGrounded(), p.GetVerticalSpeed()});
    }
    return out;
}

// A plank `length` long rising toward +x at `degrees`, its top surface from (x0, 0) upward.
void Ramp(vktest::PlayerWorld& w, float x0, float degrees, float length) {
    const float a = degrees * vk::kDeg2Rad;
    // The middle of the top surface. The box is centred half its 0.2 m thickness below this, along
    // the normal, so that the surface itself starts at (x0, 0). For x0 = 0, 30 degrees and 12 m,
    // the middle is (5.20, 3.00) and the centre about (5.25, 2.91).
    const Vec3 top{x0 + length * 0.5f * std::cos(a), length * 0.5f * std::sin(a), 0};
    const Vec3 normal{-std::sin(a), std::cos(a), 0};
    w.Turned("Ramp", top - normal * 0.1f, {length, 0.2f, 6}, {0, 0, degrees});
}

// A point on that plank's surface, `along` metres up it.
Vec3 OnRamp(float x0, float degrees, float along) {
    const float a = degrees * vk::kDeg2Rad;
    // The extra 2 cm start the feet just clear of the plank instead of inside it. OnRamp(0, 30,
    // 10) is (8.66, 5.02, 0).
    return {x0 + along * std::cos(a), along * std::sin(a) + 0.02f, 0};
}

TEST_F(PlayerWalls, NoApproachAtAnySpeedPassesThroughAWall) {
    // A closed room, its inner faces at x and z of -3 and 3, walls 0.5 m thick.
    constexpr float kFace = 3;
    struct Case {
        const char* what;
        Vec3 start;
        float yaw;  // degrees; 90 faces +x
    };
    const Case approaches[] = {
        {"head-on into the east wall", {0, 0, 0}, 90},
        {"head-on into the west wall", {0, 0, 0}, 270},
        {"at 30 degrees from the east wall's normal", {0, 0, -2}, 60},
        {"at 60 degrees from it", {0, 0, -2}, 30},
        {"along the east wall, touching it, into the corner", {2.6f, 0, -2.5f}, 0},
        {"into the north-east corner", {0, 0, 0}, 45},
        {"into the south-west corner", {0, 0, 0}, 225},
    };
    const float speeds[] = {1, 4, 8};
    for (const Case& c : approaches) {
        for (float speed : speeds) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(speed) + " m/s");
            // Centred half a thickness beyond kFace, so the inner face is exactly at 3. The 8 m
            // length overlaps the neighbouring walls and closes the corners.
            Box("East", {kFace + 0.25f, 1.5f, 0}, {0.5f, 3, 8});
            Box("West", {-kFace - 0.25f, 1.5f, 0}, {0.5f, 3, 8});
            Box("North", {0, 1.5f, kFace + 0.25f}, {8, 3, 0.5f});
            Box("South", {0, 1.5f, -kFace - 0.25f}, {8, 3, 0.5f});
            vk::PlayerController& p = Player(c.start, c.yaw);
            p.walkSpeed = speed;
            Stick(0, 1);
            float reach = 0;
            // Long enough to cross the room at the slowest speed.
            for (const Sample& s : Record(*this, p, 1 + 6 / speed)) {
                // The walls face along x and z, so the larger of the two distances plus the radius
                // is how far the capsule reaches toward the nearest wall; fabs covers both sides.
                // The run lasts 7 s at 1 m/s and 1.75 s at 8 m/s.
                const float out = std::max(std::fabs(s.feet.x), std::fabs(s.feet.z)) + kRadius;
                reach = std::max(reach, out);
                // Checked on every frame, so a capsule that enters a wall and is pushed out again
                // still fails. Up to 5 mm of overlap is tolerated.
                ASSERT_LE(out, kFace + 0.005f)
                    << "the capsule is in a wall at " << s.feet.x << ", " << s.feet.z;
            }
            // Without this a player that never moved would pass the check above.
            EXPECT_GT(reach, kFace - 0.1f) << "never reached the wall";
            Clear();
        }
    }
}

TEST_F(PlayerComplaints, TheControllerDoesWhatPlayersExpect) {
    struct Case {
        const char* what;
        std::function<void(vktest::PlayerWorld&)> build;
        Vec3 start;
        float yaw;
        float forward;  // the stick, -1..1
        float speed;
        double seconds;
        std::function<void(const std::vector<Sample>&)> check;
    };
    // ASSERT_TRUE returns from the lambda, not from the test, so a failure ends this check and the
    // loop goes on to the next case.
    auto alwaysGrounded = [](const std::vector<Sample>& run) {
        for (size_t n = 0; n < run.size(); ++n)
            ASSERT_TRUE(run[n].grounded)
                << "in the air at frame " << n << ", feet " << run[n].feet.y;
        // A player standing still would also stay grounded, so the run must end more than 1 m
        // lower than it began.
        EXPECT_LT(run.back().feet.y, run.front().feet.y - 1) << "did not go down the slope";
    };
    // The expected value is the part of the walk speed that runs along the wall: 4 * cos(30) =
    // 3.46 m/s at yaw 30, 4 * sin(30) = 2 m/s at yaw 60. It is captured by value because the inner
    // lambda outlives this call.
    auto slidesAlong = [](float expected) {
        return [expected](const std::vector<Sample>& run) {
            // The second half, well after the first touch.
            const Vec3 a = run[run.size() / 2].feet, b = run.back().feet;
            // A 2 s run has 120 samples, so the second half is 60 samples or 1 s. There are 59
            // frame steps between its ends, which reads the speed under 2% low, well inside the
            // 15% allowed.
            const float seconds = static_cast<float>(run.size() - run.size() / 2) / 60.0f;
            EXPECT_GT((b.z - a.z) / seconds, expected * 0.85f) << "stuck to the wall";
            EXPECT_LE(b.x + vktest::PlayerWorld::kRadius, 3.005f);
        };
    };
    // Its near face is at x = 3.25 - 0.25 = 3, and it runs from z = -15 to 15, so a player
    // starting at z = -10 does not reach its end in 2 s.
    auto eastWall = [](vktest::PlayerWorld& w) { w.Box("Wall", {3.25f, 1.5f, 0}, {0.5f, 3, 30}); };
    const Case cases[] = {
        // Bouncing down a slope: every frame on the ground, walking and running.
        {"walking down a 30 degree slope", [](auto& w) { Ramp(w, 0, 30, 12); }, OnRamp(0, 30, 10),
         270, 1, 4, 1.5, alwaysGrounded},
        {"running down a 30 degree slope", [](auto& w) { Ramp(w, 0, 30, 12); }, OnRamp(0, 30, 10),
         270, 1, 8, 0.8, alwaysGrounded},
        {"walking down a 44 degree slope", [](auto& w) { Ramp(w, 0, 44, 12); }, OnRamp(0, 44, 10),
         270, 1, 4, 1.5, alwaysGrounded},
        // Sliding down a gentle slope while standing still.
        {"standing on a 30 degree slope", [](auto& w) { Ramp(w, 0, 30, 12); }, OnRamp(0, 30, 5), 0,
         0, 4, 3,
         [](const std::vector<Sample>& run) {
             const Vec3 d = run.back().feet - run[10].feet;
             EXPECT_LT(vk::Length(d), 0.005f) << "slid " << d.x << ", " << d.y;
             EXPECT_TRUE(run.back().grounded);
         }},
        // Sticking to a wall when walking into it at an angle.
        {"into a wall at 60 degrees from its normal",
         eastWall,
         {2.5f, 0, -10},
         30,
         1,
         4,
         2,
         slidesAlong(4 * std::cos(30 * vk::kDeg2Rad))},
        {"into a wall at 30 degrees from its normal",
         eastWall,
         {2.5f, 0, -10},
         60,
         1,
         4,
         2,
         slidesAlong(4 * std::sin(30 * vk::kDeg2Rad))},
        // A step-up into a wall: a 0.25 m ledge with a wall at its far edge.
        {"up a ledge and into the wall behind it",
         [](auto& w) {
             // The ledge covers x from 3 to 5 with its top at 0.25, and the wall's face meets its
             // far edge at 5.
             w.Box("Ledge", {4, 0.125f, 0}, {2, 0.25f, 4});
             w.Box("Wall", {5.25f, 1.5f, 0}, {0.5f, 3, 4});
         },
         {2, 0, 0},
         90,
         1,
         8,
         3,
         [](const std::vector<Sample>& run) {
             for (const Sample& s : run) {
                 ASSERT_LE(s.feet.y, 0.25f + 0.1f) << "thrown up at x " << s.feet.x;
                 // Stepping up must move the body without leaving it any upward speed; a positive
                 // value here would carry it on above the ledge.
                 ASSERT_LE(s.verticalSpeed, 0.0f) << "kept the step's rise as speed";
             }
             EXPECT_NEAR(run.back().feet.y, 0.25f, 0.1f) << "not on the ledge";
             EXPECT_GT(run.back().feet.x, 4.5f);
             EXPECT_TRUE(run.back().grounded);
         }},
        // Jitter on stairs: eight 0.25 m steps 0.3 m deep, then a landing.
        {"up a flight of stairs",
         [](auto& w) {
             for (int n = 0; n < 8; ++n) {
                 // Each step is a solid block from the ground up, centred at h / 2: the first is
                 // 0.25 m high, the eighth 2 m, level with the landing.
                 const float h = 0.25f * static_cast<float>(n + 1);
                 w.Box("Step" + std::to_string(n), {2.15f + 0.3f * static_cast<float>(n), h / 2, 0},
                       {0.3f, h, 3});
             }
             w.Box("Landing", {8.5f, 1, 0}, {8, 2, 3});
         },
         {0, 0, 0},
         90,
         1,
         4,
         2.5,
         [](const std::vector<Sample>& run) {
             for (size_t n = 1; n < run.size(); ++n) {
                 // Measures the eye, not the feet. A 0.25 m step may raise it by at most 0.1 m a
                 // frame, so the rise has to be spread over three frames or more.
                 const float rise = run[n].eye.y - run[n - 1].eye.y;
                 ASSERT_GE(rise, -0.002f) << "the eye dropped at frame " << n;
                 ASSERT_LE(rise, 0.1f) << "the eye jumped at frame " << n;
             }
             EXPECT_NEAR(run.back().feet.y, 2, 0.1f) << "did not reach the landing";
             EXPECT_NEAR(run.back().eye.y - run.back().feet.y, 1.6f, 0.02f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.build(*this);
        vk::PlayerController& p = Player(c.start, c.yaw);
        p.walkSpeed = c.speed;
        Frames(10);  // settle on the ground
        Stick(0, c.forward);
        c.check(Record(*this, p, c.seconds));
        Clear();
    }
}

TEST_F(PlayerInput, MovementFollowsTheView) {
    struct Case {
        const char* what;
        float yaw, horizontal, vertical;
        Vec3 way;  // the expected direction of the walk
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {"forward, facing +z", 0, 0, 1, {0, 0, 1}},
        {"forward, facing +x", 90, 0, 1, {1, 0, 0}},
        {"to the right, facing +x", 90, 1, 0, {0, 0, -1}},
        {"back, facing +z", 0, 0, -1, {0, 0, -1}},
        // A stick in the corner walks no faster than one pushed straight.
        {"forward and right, facing +z", 0, 1, 1, {d, 0, d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vk::PlayerController& p = Player({0, 0, 0}, c.yaw);
        Frames(5);
        // Taken after the player has settled; the 60 frames walked after it are one second, so the
        // length moved reads directly as m/s.
        const Vec3 from = Feet(p);
        Stick(c.horizontal, c.vertical);
        Frames(60);
        Vec3 moved = Feet(p) - from;
        moved.y = 0;
        EXPECT_NEAR(vk::Length(moved), 4, 0.1f) << "a brisk 4 m/s";
        // A dot product above 0.999 keeps the walk within about 2.6 degrees of the expected way.
        EXPECT_GT(vk::Dot(vk::Normalize(moved), c.way), 0.999f);
        Clear();
    }
}

TEST_F(PlayerInput, FrozenIgnoresMovementAndLookButNotGravity) {
    struct Case {
        const char* what;
        bool frozen;
        bool lookEnabled;
        bool moves, turns;
    };
    const Case cases[] = {
        {"free", false, true, true, true},
        {"frozen", true, true, false, false},
        // MouseLook's own switch stops the view alone.
        {"look switched off", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two metres up: gravity still brings a frozen player down.
        vk::PlayerController& p = Player({0, 2, 0});
        p.frozen = c.frozen;
        // In the last case this disables the MouseLook component while the PlayerController stays
        // unfrozen, so the view holds and the walk goes on.
        Look(p).SetEnabled(c.lookEnabled);
        Stick(0, 1);
        for (int n = 0; n < 60; ++n) {
            world.GetSystem<vk::InputSystem>().AddAxisDelta(vk::InputSystem::kMouseX, 5);
            Frames(1);
        }
        EXPECT_TRUE(p.IsGrounded());
        EXPECT_LT(Feet(p).y, 0.1f);
        // The mouse turns a free player as it walks, so its path bends; adding both axes finds the
        // movement whichever way it went.
        EXPECT_EQ(std::fabs(Feet(p).z) + std::fabs(Feet(p).x) > 1, c.moves);
        EXPECT_EQ(Look(p).GetYaw() != 0, c.turns);
        Clear();
    }
}

TEST_F(PlayerInput, PitchIsClampedAndUpLooksUp) {
    struct Case {
        const char* what;
        // The rows imply 0.2 degrees a unit: 50 gives 10. At that rate 5000 would give 1000, and
        // is held at 80.
        float mouseY;
        float pitch;  // expected, degrees
    };
    const Case cases[] = {
        {"a little up", 50, 10},
        {"a little down", -50, -10},
        {"far up stops at the limit", 5000, 80},
        {"far down stops at the limit", -5000, -80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vk::PlayerController& p = Player({0, 0, 0});
        // Mouse movement counts for one frame.
        world.GetSystem<vk::InputSystem>().AddAxisDelta(vk::InputSystem::kMouseY, c.mouseY);
        Frames(1);
        EXPECT_NEAR(Look(p).GetPitch(), c.pitch, 1e-3f);
        // The height of a unit forward vector is the sine of its elevation, so this checks the
        // real direction of view, not just the number GetPitch reports.
        const Vec3 view = p.camera.Get()->GetTransform().GetForward();
        EXPECT_NEAR(std::asin(view.y) * vk::kRad2Deg, c.pitch, 0.01f) << "the camera's own tilt";
        EXPECT_NEAR(p.GetTransform().GetForward().y, 0, 1e-5f) << "pitch is not on the body";
        Clear();
    }
}

TEST(PlayerSceneCheck, RefusesAPlayerWithoutWhatItNeeds) {
    // No world is made here: the checks run while the text is parsed, so the component types have
    // to be registered first.
    vk::RegisterEngineTypes();
    vk::RegisterKitTypes();
    // A player whose camera child and controller the rows take away.
    auto scene = [](const std::string& components, const std::string& child) {
        return R"({"objects": [{"name": "Player", "components": [)" + components +
               R"(], "children": [)" + child + "]}]}";
    };
    const std::string eye = R"({"name": "Eye", "components": [{"type": "Camera"}]})";
    const std::string blind = R"({"name": "Eye"})";
    const std::string body = R"({"type": "CharacterController"})";
    struct Case {
        const char* what;
        std::string text;
        // A missing field is reported at the component, a wrong value at the field itself.
        std::string where, message;  // of the one error; empty: none
    };
    const Case cases[] = {
        {"everything there",
         scene(body + R"(, {"type": "PlayerController", "fields": {"camera": "./Eye"}},
                          {"type": "MouseLook", "fields": {"camera": "./Eye"}})",
               eye),
         "", ""},
        {"no CharacterController beside the PlayerController",
         scene(R"({"type": "PlayerController", "fields": {"camera": "./Eye"}})", eye),
         "/objects/0/components/0",
         "PlayerController needs a CharacterController on the same object, and \"Player\" has "
         "none"},
        {"the PlayerController's camera left out",
         scene(body + R"(, {"type": "PlayerController"})", eye), "/objects/0/components/1",
         "PlayerController.camera is required"},
        {"the PlayerController's camera null",
         scene(body + R"(, {"type": "PlayerController", "fields": {"camera": null}})", eye),
         "/objects/0/components/1/fields/camera",
         "PlayerController.camera is required; null leaves it empty"},
        {"the PlayerController's camera on a child without a Camera",
         scene(body + R"(, {"type": "PlayerController", "fields": {"camera": "./Eye"}})", blind),
         "/objects/0/components/1/fields/camera", "\"./Eye\" has no Camera component"},
        {"the MouseLook's camera left out",
         scene(body + R"(, {"type": "PlayerController", "fields": {"camera": "./Eye"}},
                          {"type": "MouseLook"})",
               eye),
         "/objects/0/components/2", "MouseLook.camera is required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<vk::SceneError> errors;
        auto file = vk::SceneFile::Parse(c.text, "level.json", "", errors);
        if (c.message.empty()) {
            EXPECT_TRUE(file);
            // The message reads errors[0] when the check fails, which means the list is not empty;
            // gtest does not evaluate it otherwise.
            EXPECT_TRUE(errors.empty()) << errors[0].ToString();
            continue;
        }
        EXPECT_FALSE(file);
        // Has to stop the test on failure, because errors[0] is read next. Exactly one error is
        // expected: a single missing part must not set off others.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0].ToString());
        EXPECT_EQ(errors[0].file, "level.json");
        EXPECT_EQ(errors[0].where, c.where);
        EXPECT_EQ(errors[0].message, c.message);
    }
}

TEST(PlayerSceneCheck, ThePrefabPasses) {
    // Both registrations come first, since the prefab is made of engine and kit components.
    vk::RegisterEngineTypes();
    vk::RegisterKitTypes();
    std::vector<vk::SceneError> errors;
    auto file = vk::SceneFile::LoadPrefab("player", VESSIK_SOURCE_DIR "/assets/prefabs", errors);
    EXPECT_TRUE(file) << (errors.empty() ? "" : errors[0].ToString());
}

}  // namespace
