// The thrown axe: its flight to the guard's centre, the hit, and the throw
// and shot buttons of levels 6 and 8.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "kits/fps/pickup.h"
#include "tests/game/gameplay/mission_app.h"

namespace {

using missiontest::MissionApp;

constexpr const char* kHeldAxe = "/Player/Camera/HandAnchor/Axe";
constexpr const char* kCentre = "/Guards/Guard/Centre";

vk::Vec3 Centre(MissionApp& game) {
    return game.At(kCentre).GetTransform().GetPosition();
}

// Degrees the axe has turned about its own vertical axis since `before`.
float Turned(vk::Quat before, vk::Quat now) {
    const vk::Vec3 a = before * vk::kVec3Forward, b = now * vk::kVec3Forward;
    return vk::kRad2Deg * std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z);
}

// The held axe, out of the hand `offset` from the guard's centre, in flight
// as the axe ray leaves it.
vk::GameObject& Throw(MissionApp& game, vk::Vec3 offset) {
    vk::GameObject& axe = game.At(kHeldAxe);
    axe.GetTransform().SetParent(nullptr, true);
    axe.GetTransform().SetPosition(Centre(game) + offset);
    game.Gm().isThrown = true;
    return axe;
}

// The throw from the button: the axe ray meets the guard, the axe leaves the
// hand and flies at 5 units a second, no longer a pickup and moved by no
// physics, and the hit kills the guard and wins the level.
TEST(MissionAxe, TheThrownAxeFliesToTheGuardAndWins) {
    MissionApp game(6);
    game.Place("/Guards/Guard", {0, 0, 6});
    game.Frames(1);
    vk::GameObject& axe = game.At(kHeldAxe);
    const vk::ObjectRef flying = &axe;
    ASSERT_TRUE(axe.IsActiveInHierarchy()) << "level 6 shows the held axe";
    game.Gm().OnPressThrowAxe();
    game.Frames(1);
    ASSERT_TRUE(game.Gm().isThrown);
    EXPECT_EQ(axe.GetTransform().GetParent(), nullptr) << "out of the hand";
    game.Frames(1);
    EXPECT_EQ(axe.GetComponent<vk::Pickup>(), nullptr);
    EXPECT_TRUE(axe.GetComponent<vk::Rigidbody>()->IsKinematic());
    const float before = vk::Distance(axe.GetTransform().GetPosition(), Centre(game));
    game.Frames(1);
    EXPECT_NEAR(before - vk::Distance(axe.GetTransform().GetPosition(), Centre(game)), 5.0f / 60,
                1e-4);
    game.Run(1.5);
    EXPECT_FALSE(flying) << "destroyed by the hit";
    EXPECT_TRUE(game.Ui().isLevelWin);
    EXPECT_TRUE(game.Get<vk::Animator>("/Guards/Guard").GetBool("IsDie"));
    EXPECT_FALSE(game.Get<vk::NavMeshAgent>("/Guards/Guard").IsEnabled());
    EXPECT_EQ(MissionApp::CountLog(" Level win"), 1);
    EXPECT_TRUE(game.Frozen());
    game.Run(2.1);
    EXPECT_TRUE(game.Active("/UI/WinPanel"));
}

// The hit is decided by the distance before the frame's move: at 0.1 or
// closer the first flight frame hits; farther, the axe lands on the centre
// (never past it) and hits in a later frame.
TEST(MissionAxe, TheHitComesWithinATenthOfTheCentre) {
    struct Case {
        float distance;
        int hitFrame;
    };
    const Case cases[] = {
        {0.05f, 1},  // close already: the first flight frame is the hit
        {0.1f, 1},   // exactly the hit distance
        {0.15f, 2},  // a frame's flight (1/12) short of it: the second frame
        {0.2f, 3},   // two moves, the second landing on the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        MissionApp game(6);
        game.Place("/Guards/Guard", {0, 0, 6});
        const vk::ObjectRef axe = &Throw(game, {c.distance, 0, 0});
        for (int frame = 1; frame < c.hitFrame; ++frame) {
            game.Frames(1);
            ASSERT_TRUE(axe) << "frame " << frame;
            EXPECT_FALSE(game.Ui().isLevelWin);
        }
        game.Frames(1);
        EXPECT_FALSE(axe);
        EXPECT_TRUE(game.Ui().isLevelWin);
    }
}

// Speed is per second, spin per frame: the same half second at 30 and at 60
// frames a second flies the axe as far and turns it half as much; paused,
// it hangs where it is and spins.
TEST(MissionAxe, FlightIsPerSecondAndSpinPerFrame) {
    struct Case {
        double frameTime;
        float timeScale;
        int frames;
        float flown;  // units
    };
    const Case cases[] = {
        {1.0 / 60, 1, 30, 2.5f},  // 30 frames of -35 degrees
        {1.0 / 30, 1, 15, 2.5f},  // as far in half the frames, turned half as much
        {1.0 / 60, 0, 4, 0},      // paused: no step, the spin goes on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameTime);
        MissionApp game(6);
        game.Place("/Guards/Guard", {0, 0, 6});
        vk::GameObject& axe = Throw(game, {-4, 0, 0});
        game.Frames(1);  // the first flight frame: the axe becomes kinematic
        game.World().GetClock().SetTimeScale(c.timeScale);
        const vk::Vec3 from = axe.GetTransform().GetPosition();
        const vk::Quat turn = axe.GetTransform().GetRotation();
        for (int n = 0; n < c.frames; ++n) game.app->Frame(c.frameTime);
        EXPECT_NEAR(vk::Distance(from, axe.GetTransform().GetPosition()), c.flown, 1e-3);
        const float spun = std::remainder(-35.0f * static_cast<float>(c.frames), 360.0f);
        EXPECT_NEAR(Turned(turn, axe.GetTransform().GetRotation()), spun, 1e-2);
    }
}

// Level 6 shows the throw button and level 8 the shot button from the
// first frame, wherever the guard and the Joker are; no other level shows either.
TEST(MissionAxe, TheThrowAndShotButtonsShowInTheirLevels) {
    struct Case {
        int level;
        bool throwShown;
        bool shotShown;
    };
    const Case cases[] = {
        {6, true, false}, {8, false, true}, {4, false, false}, {5, false, false}, {7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        MissionApp game(c.level, 1);
        EXPECT_EQ(game.Active("/UI/Throw"), c.throwShown);
        EXPECT_EQ(game.Active("/UI/Shot"), c.shotShown);
    }
}

}  // namespace
