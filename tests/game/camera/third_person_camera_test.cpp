// The orbit camera rig in a world stepped in simulated time: rings and input,
// the basis and the orbit, the blocking correction, the aim with its tilts and
// offsets, and the speed effects.

#include "game/camera/third_person_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "game/camera/camera_types.h"
#include "tests/engine/physics/physics_world.h"

namespace {

using game::OrbitRing;
using game::ThirdPersonCamera;
using vk::Vec3;

constexpr float kEps = 1e-4f;

::testing::AssertionResult Near(Vec3 got, Vec3 want, float eps = kEps) {
    if (vk::ApproxEqual(got, want, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << got.x << ", " << got.y << ", " << got.z << ") is not (" << want.x << ", "
           << want.y << ", " << want.z << ")";
}

// Rings in the order their names say: top (2, 5), middle (5, 3), bottom (1, -1).
void StackRings(ThirdPersonCamera& rig) {
    rig.topRing = OrbitRing(2, 5);
    rig.middleRing = OrbitRing(5, 3);
    rig.bottomRing = OrbitRing(1, -1);
}

// One ring everywhere: radius 3.2, height 2.4, so the border distance is 4
// and the line from the target to the camera runs along (0.8, 0.6, 0).
void OneRing(ThirdPersonCamera& rig) {
    rig.topRing = rig.middleRing = rig.bottomRing = OrbitRing(3.2f, 2.4f);
}

class CameraRig : public ::testing::Test, public vktest::PhysicsWorld {
protected:
    CameraRig() { game::RegisterCameraTypes(); }

    // A target at `at` (a rigid body without gravity when `body`), an aim
    // point, and the camera with its rig, set up by `setup` before it wakes.
    ThirdPersonCamera& MakeRig(const std::function<void(ThirdPersonCamera&)>& setup, Vec3 at = {},
                               bool body = false) {
        target = &Make("Target", at, [&](vk::GameObject& o) {
            if (!body) return;
            auto& rb = o.AddComponent<vk::Rigidbody>();
            rb.SetUseGravity(false);
        });
        aim = &Make("Aim", at);
        ThirdPersonCamera* made = nullptr;
        Make("Camera", at, [&](vk::GameObject& o) {
            made = &o.AddComponent<ThirdPersonCamera>();
            made->follow = target;
            made->lookAt = aim;
            if (setup) setup(*made);
        });
        return *made;
    }

    vk::InputSystem& Input() { return world.GetSystem<vk::InputSystem>(); }
    vk::Transform& Camera(const ThirdPersonCamera& rig) { return rig.GetTransform(); }

    vk::GameObject* target = nullptr;
    vk::GameObject* aim = nullptr;
};

TEST_F(CameraRig, InputMovesTheHeightBetweenTheRingsAndTurnsTheAngle) {
    struct Move {
        float x, y;  // this frame's "Mouse X" and "Mouse Y" movement
    };
    struct Case {
        const char* what;
        std::function<void(ThirdPersonCamera&)> setup;
        std::vector<Move> moves;
        float height, angle;
    };
    const auto none = [](ThirdPersonCamera&) {};
    const Case cases[] = {
        // The camera starts at the middle ring's height; Y is inverted by default.
        {"a positive vertical input lowers the camera", none, {{0, 1}}, 2.2f, 0},
        {"invertY off raises it",
         [](ThirdPersonCamera& r) { r.invertY = false; },
         {{0, 1}},
         3.8f,
         0},
        // The 10 degrees a unit are for the horizontal input only.
        {"vertical sensitivity scales it",
         [](ThirdPersonCamera& r) { r.verticalSensitivity = 0.5f; },
         {{0, 1}},
         2.5f,
         0},
        {"a unit of horizontal input turns 10 degrees", none, {{1.5f, 0}}, 3, 15},
        {"invertX turns the other way, wrapped",
         [](ThirdPersonCamera& r) { r.invertX = true; },
         {{1.5f, 0}},
         3,
         345},
        {"horizontal sensitivity scales it",
         [](ThirdPersonCamera& r) { r.horizontalSensitivity = 2; },
         {{1, 0}},
         3,
         20},
        {"359 plus 3 becomes 2", none, {{35.9f, 0}, {0.3f, 0}}, 3, 2},
        {"1 minus 3 becomes 358", none, {{0.1f, 0}, {-0.3f, 0}}, 3, 358},
        {"exactly 360 stays 360", none, {{36, 0}}, 3, 360},
        {"a step of more than a turn is wrapped once", none, {{75, 0}}, 3, 390},
        // 3 + 8 is held at the top ring's 5 ...
        {"pushed above the top ring the camera stays on it", none, {{0, -10}}, 5, 0},
        // ... so the first input down moves it at once.
        {"and comes down at the first input down", none, {{0, -10}, {0, 1}}, 4.2f, 0},
        {"pushed below the bottom ring it stays on it", none, {{0, 10}}, -1, 0},
        {"locked height and angle ignore input",
         [](ThirdPersonCamera& r) {
             r.lockHeight = r.lockTranslation = true;
             r.fixedHeight = 0.5f;
             r.fixedTranslation = 30;
         },
         {{5, 5}, {-7, -7}},
         0.5f,
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThirdPersonCamera& rig = MakeRig([&](ThirdPersonCamera& r) {
            StackRings(r);
            c.setup(r);
        });
        for (const Move& move : c.moves) {
            Input().AddAxisDelta("Mouse X", move.x);
            Input().AddAxisDelta("Mouse Y", move.y);
            Frames(1);
        }
        EXPECT_NEAR(rig.GetReferenceHeight(), c.height, kEps);
        EXPECT_NEAR(rig.GetCameraTranslation(), c.angle, kEps);
        world.DestroyAll();
    }
}

TEST_F(CameraRig, TheRingForTheHeightEasesTheRadiusFromRingToRing) {
    struct Case {
        const char* what;
        bool stacked;  // false: the default rings (top 2 at 1.4, middle 5 at 3, bottom 1 at -1)
        float height;  // held there with lockHeight
        float radius, ringHeight;
    };
    const Case cases[] = {
        // t = 0.5 toward a smaller ring: e = 0.25.
        {"halfway from the middle to the smaller top ring", true, 4, 4.25f, 4},
        // t = 0.5 toward a larger ring: e = sqrt(0.5).
        {"halfway from the bottom to the larger middle ring", false, 1, 1 + 4 * std::sqrt(0.5f), 1},
        {"on the middle ring", true, 3, 5, 3},
        {"above the top ring: the top ring itself", true, 9, 2, 5},
        {"below the bottom ring: the bottom ring itself", true, -3, 1, -1},
        // The default top ring lies below the middle one: anything from 1.4 up is the top.
        {"the default rings at the middle's height", false, 3, 2, 1.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThirdPersonCamera& rig = MakeRig([&](ThirdPersonCamera& r) {
            if (c.stacked) StackRings(r);
            r.lockHeight = true;
            r.fixedHeight = c.height;
        });
        Frames(1);
        const OrbitRing& ring = rig.GetCameraRing();
        EXPECT_NEAR(ring.radius, c.radius, kEps);
        EXPECT_NEAR(ring.height, c.ringHeight, kEps);
        EXPECT_EQ(ring.color, (vk::Color{0, 1, 0, 1})) << "the computed ring is green";
        EXPECT_NEAR(rig.GetReferenceDistance(), c.radius, kEps);
        EXPECT_TRUE(Near(Camera(rig).GetPosition(), {c.radius, c.ringHeight, 0}));
        world.DestroyAll();
    }
    // The computed ring is a new one: the configured rings are left as they were.
    ThirdPersonCamera& rig = MakeRig([](ThirdPersonCamera& r) {
        StackRings(r);
        r.lockHeight = true;
        r.fixedHeight = 4;
    });
    Frames(3);
    EXPECT_EQ(rig.middleRing.radius, 5);
    EXPECT_EQ(rig.middleRing.height, 3);
    EXPECT_EQ(rig.topRing.radius, 2);
    EXPECT_EQ(rig.topRing.height, 5);
}

TEST_F(CameraRig, TheBasisAndTheAngleSetWhereOnTheOrbitTheCameraIs) {
    struct Case {
        const char* what;
        bool targetNormal;
        Vec3 targetTurn;  // Euler degrees
        float angle;
        Vec3 position;  // from the target, for a distance of 5 at height 3
        Vec3 up, right, forward;
    };
    const Case cases[] = {
        {"world up: behind on +x", false, {}, 0, {5, 3, 0}, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}},
        // Turning about +y takes +x toward -z.
        {"world up, a quarter turn", false, {}, 90, {0, 3, -5}, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}},
        {"the target's normal is ignored when off",
         false,
         {90, 0, 0},
         0,
         {5, 3, 0},
         {0, 1, 0},
         {0, 0, -1},
         {-1, 0, 0}},
        // Turned 90 degrees about x the target's up is +z.
        {"the target's normal is up",
         true,
         {90, 0, 0},
         0,
         {5, 0, 3},
         {0, 0, 1},
         {0, 1, 0},
         {-1, 0, 0}},
        {"and the orbit turns about it",
         true,
         {90, 0, 0},
         90,
         {0, 5, 3},
         {0, 0, 1},
         {0, 1, 0},
         {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 at{10, 1, -4};
        ThirdPersonCamera& rig = MakeRig(
            [&](ThirdPersonCamera& r) {
                StackRings(r);
                r.lockHeight = r.lockTranslation = true;
                r.fixedHeight = 3;
                r.fixedTranslation = c.angle;
                r.useTargetNormal = c.targetNormal;
            },
            at);
        target->GetTransform().SetEulerAngles(c.targetTurn);
        Frames(1);
        EXPECT_TRUE(Near(Camera(rig).GetPosition(), at + c.position));
        EXPECT_TRUE(Near(rig.GetUp(), c.up));
        EXPECT_TRUE(Near(rig.GetRight(), c.right));
        EXPECT_TRUE(Near(rig.GetForward(), c.forward));
        world.DestroyAll();
    }
}

TEST_F(CameraRig, ABlockedViewPullsTheCameraInAlongTheLineToTheTarget) {
    // A wall whose face at x = 1.6 meets the line from the target, (0.8, 0.6, 0),
    // at distance 2.
    struct Case {
        const char* what;
        const char* wall;  // the wall's object, nullptr: none
        std::function<void(ThirdPersonCamera&)> setup;
        float height, distance;  // where the camera ends up
    };
    constexpr const char* kWall = R"({"name": "Wall", "transform": {"position": [1.85, 1, 0]},
        "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 4, 4]}}]})";
    constexpr const char* kWallOnLayer8 = R"({"name": "Wall", "layer": 8,
        "transform": {"position": [1.85, 1, 0]},
        "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 4, 4]}}]})";
    constexpr const char* kVolume = R"({"name": "Wall", "transform": {"position": [1.85, 1, 0]},
        "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 4, 4], "isTrigger": true}}]})";
    const auto none = [](ThirdPersonCamera&) {};
    const Case cases[] = {
        {"nothing in the way", nullptr, none, 2.4f, 3.2f},
        // The ray is the border distance 4 (shorter than clipDistance 5): k = 2 / 4.
        {"a hit at 2 of a ray of 4 halves height and distance", kWall, none, 1.2f, 1.6f},
        // k = (2 - 0.4) / 4.
        {"the offset keeps the camera off the wall", kWall,
         [](ThirdPersonCamera& r) { r.clippingOffset = 0.4f; }, 0.96f, 1.28f},
        // A clipDistance shorter than the border distance is the ray: k = 2 / 2.5.
        {"the ray length scales the correction", kWall,
         [](ThirdPersonCamera& r) { r.clipDistance = 2.5f; }, 1.92f, 2.56f},
        {"a ray that ends before the wall", kWall,
         [](ThirdPersonCamera& r) { r.clipDistance = 1.5f; }, 2.4f, 3.2f},
        {"a wall on a layer outside the mask", kWallOnLayer8, none, 2.4f, 3.2f},
        {"a trigger volume does not block", kVolume, none, 2.4f, 3.2f},
        {"avoidClipping off", kWall, [](ThirdPersonCamera& r) { r.avoidClipping = false; }, 2.4f,
         3.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.wall) Build(std::string(R"({"objects": [)") + c.wall + "]}");
        ThirdPersonCamera& rig = MakeRig([&](ThirdPersonCamera& r) {
            OneRing(r);
            r.avoidClippingLayerMask = 1u << 0;  // Default
            c.setup(r);
        });
        Frames(3);
        EXPECT_TRUE(Near(Camera(rig).GetPosition(), {c.distance, c.height, 0}));
        if (rig.avoidClipping) {
            EXPECT_NEAR(rig.GetNoClippingHeight(), c.height, kEps);
            EXPECT_NEAR(rig.GetNoClippingDistance(), c.distance, kEps);
        }
        world.DestroyAll();
    }

    // The ray aims where the last frame left the camera: from the target
    // itself there is no direction, so the first frame is not corrected.
    Build(std::string(R"({"objects": [)") + kWall + "]}");
    ThirdPersonCamera& rig = MakeRig([](ThirdPersonCamera& r) {
        OneRing(r);
        r.avoidClippingLayerMask = 1;
    });
    Frames(1);
    EXPECT_TRUE(Near(Camera(rig).GetPosition(), {3.2f, 2.4f, 0}));
    Frames(1);
    EXPECT_TRUE(Near(Camera(rig).GetPosition(), {1.6f, 1.2f, 0}));
}

TEST_F(CameraRig, TheCameraAimsAtTheLookAtTargetThenTiltsAndShifts) {
    // The camera at (3.2, 2.4, 0) looks down along (-0.8, -0.6, 0); its right
    // is +z and its up (-0.6, 0.8, 0).
    struct Case {
        const char* what;
        Vec3 aimAt;
        std::function<void(ThirdPersonCamera&)> setup;
        Vec3 position, forward;
    };
    const auto none = [](ThirdPersonCamera&) {};
    const float down = std::sin(26.87f * vk::kDeg2Rad);
    const Case cases[] = {
        {"looking at the target", {}, none, {3.2f, 2.4f, 0}, {-0.8f, -0.6f, 0}},
        {"looking at the look-at point, not the followed one",
         {0, 2.4f, 0},
         none,
         {3.2f, 2.4f, 0},
         {-1, 0, 0}},
        {"a horizontal offset along the camera's right",
         {},
         [](ThirdPersonCamera& r) { r.horizontalOffset = 1; },
         {3.2f, 2.4f, 1},
         {-0.8f, -0.6f, 0}},
        {"a vertical offset along the camera's up",
         {},
         [](ThirdPersonCamera& r) { r.verticalOffset = 1; },
         {2.6f, 3.2f, 0},
         {-0.8f, -0.6f, 0}},
        // With world up the turn is (-verticalTilt, 0, 0): 36.87 degrees down becomes 26.87.
        {"a vertical tilt raises the view",
         {},
         [](ThirdPersonCamera& r) { r.verticalTilt = 10; },
         {3.2f, 2.4f, 0},
         {-std::sqrt(1 - down * down), -down, 0}},
        // (0, 90, 0): a quarter turn about the camera's own vertical axis, to its right.
        {"a horizontal tilt turns the view sideways",
         {},
         [](ThirdPersonCamera& r) { r.horizontalTilt = 90; },
         {3.2f, 2.4f, 0},
         {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThirdPersonCamera& rig = MakeRig([&](ThirdPersonCamera& r) {
            OneRing(r);
            c.setup(r);
        });
        aim->GetTransform().SetPosition(c.aimAt);
        Frames(2);
        vk::Transform& camera = Camera(rig);
        EXPECT_TRUE(Near(camera.GetPosition(), c.position));
        EXPECT_TRUE(Near(camera.GetForward(), c.forward, 1e-3f));
        // Every frame starts again from the target: nothing piles up.
        const Vec3 position = camera.GetPosition();
        const vk::Quat rotation = camera.GetRotation();
        Frames(10);
        EXPECT_TRUE(Near(camera.GetPosition(), position));
        EXPECT_TRUE(vk::ApproxEqual(camera.GetRotation(), rotation));
        world.DestroyAll();
    }
}

TEST_F(CameraRig, SpeedBacksTheCameraAwayAndShakesIt) {
    // Distance 5 at height 3; the body moves along -z at `speed`, the camera
    // beside it on +x, its right about +z and its up about +y.
    struct Case {
        const char* what;
        bool body;
        float speed;
        bool zoom, shake;
        float distance;
        float sideways, vertical;  // the shake's amplitudes
    };
    const Case cases[] = {
        {"no rigid body: neither effect", false, 0, true, true, 5, 0, 0},
        {"at rest", true, 0, true, true, 5, 0, 0},
        {"at the start speed it shakes already", true, 10, true, true, 5, 0.03f, 0.02f},
        {"halfway to the cap", true, 12.5f, true, true, 5.75f, 0.05f, 0.035f},
        {"at the cap and above", true, 20, true, true, 6.5f, 0.07f, 0.05f},
        {"the zoom-out switched off", true, 20, false, true, 5, 0.07f, 0.05f},
        {"the shake switched off: the zoom-out stays", true, 20, true, false, 6.5f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThirdPersonCamera& rig = MakeRig(
            [&](ThirdPersonCamera& r) {
                StackRings(r);
                r.lockHeight = true;
                r.fixedHeight = 3;
                r.zoomOutOnMotion.enabled = c.zoom;
                r.motionShake.enabled = c.shake;
            },
            {}, c.body);
        if (c.body) target->GetComponent<vk::Rigidbody>()->SetVelocity({0, 0, -c.speed});
        // Two seconds of frames see both waves at their peaks.
        float sideways = 0, vertical = 0;
        for (int frame = 0; frame < 120; ++frame) {
            Frames(1);
            EXPECT_NEAR(rig.GetReferenceDistance(), c.distance, kEps);
            const vk::Transform& camera = Camera(rig);
            const Vec3 offset = camera.GetPosition() -
                                (target->GetTransform().GetPosition() + Vec3{c.distance, 3, 0});
            sideways = std::max(sideways, std::fabs(vk::Dot(offset, camera.GetRight())));
            vertical = std::max(vertical, std::fabs(vk::Dot(offset, camera.GetUp())));
        }
        EXPECT_NEAR(sideways, c.sideways, 1e-3);
        EXPECT_NEAR(vertical, c.vertical, 1e-3);
        world.DestroyAll();
    }
}

TEST_F(CameraRig, APausedGameHoldsTheCamera) {
    ThirdPersonCamera& rig = MakeRig(StackRings);
    Frames(1);
    const Vec3 before = Camera(rig).GetPosition();
    world.GetClock().SetTimeScale(0);
    target->GetTransform().SetPosition({4, 0, 4});
    for (int n = 0; n < 5; ++n) {
        Input().AddAxisDelta("Mouse X", 3);
        Input().AddAxisDelta("Mouse Y", 1);
        Frames(1);
    }
    EXPECT_TRUE(Near(Camera(rig).GetPosition(), before));
    EXPECT_EQ(rig.GetCameraTranslation(), 0);
    EXPECT_NEAR(rig.GetReferenceHeight(), 3, kEps);
    world.GetClock().SetTimeScale(1);
    Frames(1);
    EXPECT_TRUE(Near(Camera(rig).GetPosition(), Vec3{4, 0, 4} + Vec3{5, 3, 0}));
}

TEST_F(CameraRig, CaptureCursorLocksThePointerEveryFrame) {
    MakeRig([](ThirdPersonCamera& r) { r.captureCursor = true; });
    Frames(1);
    EXPECT_TRUE(Input().IsCursorLocked());
    // The window let go of it (focus lost): the next frame asks again.
    Input().SetCursorLocked(false);
    Frames(1);
    EXPECT_TRUE(Input().IsCursorLocked());
    world.DestroyAll();
    Input().SetCursorLocked(false);
    MakeRig(nullptr);
    Frames(2);
    EXPECT_FALSE(Input().IsCursorLocked()) << "captureCursor is off by default";
}

TEST_F(CameraRig, ARigWithoutItsTargetsSaysSoOnceAndStays) {
    ThirdPersonCamera& rig = MakeRig(nullptr, {1, 2, 3});
    world.Destroy(*target);
    Frames(5);
    EXPECT_TRUE(Near(Camera(rig).GetPosition(), {1, 2, 3}));
    int lines = 0;
    for (const vk::LogLine& line : vk::Log::GetLines())
        if (line.text.find("needs both follow and lookAt") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(CameraRig, SetOrbitRingReplacesTheNamedRingOnly) {
    ThirdPersonCamera& rig = MakeRig([](ThirdPersonCamera& r) {
        StackRings(r);
        r.lockHeight = true;
        r.fixedHeight = 3;
    });
    Frames(1);
    rig.SetOrbitRing(game::OrbitPosition::Middle, OrbitRing(7, 3));
    rig.SetOrbitRing(static_cast<game::OrbitPosition>(3), OrbitRing(9, 9));
    Frames(1);
    EXPECT_NEAR(rig.GetReferenceDistance(), 7, kEps) << "the next frame uses the new ring";
    EXPECT_EQ(rig.topRing.radius, 2);
    EXPECT_EQ(rig.bottomRing.radius, 1);
}

TEST_F(CameraRig, SceneFilesSetTheRigButNotItsRunTimeState) {
    std::vector<vk::SceneError> errors;
    auto file = vk::SceneFile::Parse(R"({"objects": [
        {"name": "Ball"},
        {"name": "Camera", "components": [{"type": "ThirdPersonCamera", "fields": {
            "follow": "/Ball", "lookAt": "/Ball",
            "middleRing": {"radius": 6},
            "avoidClippingLayerMask": 4294967295,
            "motionShake": {"enabled": false},
            "horizontalAxis": "Horizontal"}}]}
    ]})",
                                     "rig.json", "", errors);
    ASSERT_TRUE(file) << (errors.empty() ? "" : errors[0].ToString());
    file->Instantiate(world);
    const auto* rig = world.Find("/Camera")->GetComponent<ThirdPersonCamera>();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->follow.Get(), world.Find("/Ball"));
    // Fields a record does not name keep their defaults.
    EXPECT_EQ(rig->middleRing.radius, 6);
    EXPECT_EQ(rig->middleRing.height, 3);
    EXPECT_EQ(rig->middleRing.color, (vk::Color{1, 0, 0, 1}));
    EXPECT_EQ(rig->avoidClippingLayerMask.GetBits(), 0xFFFFFFFFu);
    EXPECT_FALSE(rig->motionShake.enabled);
    EXPECT_EQ(rig->motionShake.capSpeed, 15);
    EXPECT_EQ(rig->horizontalAxis, "Horizontal");

    errors.clear();
    EXPECT_FALSE(vk::SceneFile::Parse(R"({"objects": [{"name": "Camera", "components": [
        {"type": "ThirdPersonCamera", "fields": {"cameraTranslation": 90}}]}]})",
                                      "state.json", "", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ToString().find("cameraTranslation"), std::string::npos)
        << errors[0].ToString();
}

}  // namespace
