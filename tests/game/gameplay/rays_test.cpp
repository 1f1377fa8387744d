// The aiming rays along the player's view while a ray window is open, and
// the held axe and gun of each level.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/gameplay/raycast_manager.h"
#include "kits/waypoints/waypoint_follower.h"
#include "tests/game/gameplay/mission_app.h"

namespace {

using missiontest::MissionApp;

bool JokerDead(MissionApp& game) {
    vk::GameObject& joker = game.At("/Joker");
    return joker.GetComponent<vk::Animator>()->GetBool("IsJokerDie") &&
           !joker.GetComponent<vk::WaypointFollower>() &&
           !joker.GetComponent<vk::NavMeshAgent>()->IsEnabled();
}

// The object straight ahead of the player's eye, `distance` from it, its
// feet on the floor.
void PutAhead(MissionApp& game, const char* path, float distance) {
    game.At(path).SetActive(true);
    game.Place(path, {0, 0, distance});
}

// The gun ray, 10 units long, kills the Joker whatever object of his layer
// it meets; another layer is only logged.
TEST(Rays, TheGunRayKillsTheJokerOnAnyObjectOfHisLayer) {
    struct Case {
        const char* target;
        float distance;  // from the eye to the target's feet, straight ahead
        bool kills;
        const char* logged;
    };
    const Case cases[] = {
        {"/Joker", 5, true, ""},
        {"/Joker", 10.3f, true, ""},             // his front, 9.9 away, within the ray
        {"/Joker", 10.5f, false, ""},            // his front 10.1 away: out of reach
        {"/JokerGroup/Bodyguard", 4, true, ""},  // another object of the layer
        {"/Guards/Guard", 4, true, ""},          // the guard is on it too
        {"/Wall", 4, false, "Raycast hit Layer = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " at " + std::to_string(c.distance));
        MissionApp game(8);
        // Everything of the layer out of the line of fire, but the target.
        game.Place("/Joker", {12, 0, 30});
        game.Place("/Guards/Guard", {-12, 0, 30});
        game.Place("/Wall", {8, 0, -8});
        PutAhead(game, c.target, c.distance);
        game.Frames(1);
        game.Gm().OnPressShot();
        game.Frames(1);
        EXPECT_EQ(JokerDead(game), c.kills);
        EXPECT_EQ(game.Active("/JokerElectric"), c.kills);
        EXPECT_EQ(game.Ui().isLevelWin, c.kills);
        EXPECT_EQ(game.Frozen(), c.kills);
        EXPECT_EQ(MissionApp::CountLog("Raycast hit Layer = "), *c.logged ? 1 : 0);
        if (*c.logged) {
            EXPECT_EQ(MissionApp::CountLog(c.logged), 1);
        }
        game.Run(0.25);
        EXPECT_FALSE(game.Active("/JokerElectric")) << "the effect ends with the window";
    }
}

// A window casts its ray every frame of its 0.2 s: the Joker stepping into
// the line of fire during it is hit, after it he is not.
TEST(Rays, AHitInAnyFrameOfTheWindowCounts) {
    struct Case {
        double stepsInAfter;
        bool kills;
    };
    const Case cases[] = {{0.1, true}, {0.3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepsInAfter);
        MissionApp game(8);
        game.Place("/Guards/Guard", {-12, 0, 30});
        PutAhead(game, "/Joker", 12);
        game.Frames(1);
        game.Gm().OnPressShot();
        game.Run(c.stepsInAfter);
        ASSERT_FALSE(JokerDead(game));
        PutAhead(game, "/Joker", 6);
        game.Frames(1);
        EXPECT_EQ(JokerDead(game), c.kills);
    }
}

// The axe ray takes the axe out of the hand on the guard's layer only; with
// both windows open only the gun's ray is cast.
TEST(Rays, TheAxeRayThrowsOnTheJokersLayerAndTheGunRayComesFirst) {
    struct Case {
        const char* target;
        bool shot;  // the shot pressed as well
        bool thrown;
        bool jokerKilled;
    };
    const Case cases[] = {
        {"/Guards/Guard", false, true, false},
        {"/JokerGroup/Bodyguard", false, true, false},  // any object of the layer
        {"/Wall", false, false, false},
        {"/Guards/Guard", true, false, true},  // the gun's ray, not the axe's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + (c.shot ? " with the shot" : ""));
        MissionApp game(6);
        game.Place("/Guards/Guard", {-12, 0, 20});
        game.Place("/Wall", {8, 0, -8});
        PutAhead(game, c.target, 8);
        game.Frames(1);
        vk::GameObject& axe = game.At("/Player/Camera/HandAnchor/Axe");
        game.Gm().OnPressThrowAxe();
        if (c.shot) game.Gm().OnPressShot();
        game.Frames(1);
        EXPECT_EQ(game.Gm().isThrown, c.thrown);
        EXPECT_EQ(axe.GetTransform().GetParent() == nullptr, c.thrown);
        EXPECT_EQ(JokerDead(game), c.jokerKilled);
        EXPECT_EQ(MissionApp::CountLog("Raycast hit Layer = 0"),
                  std::string(c.target) == "/Wall" ? 1 : 0);
    }
}

// The held axe shows in levels 5 and 6, the held gun in level 8; every other
// level has both off.
TEST(Rays, ThePlayerHoldsTheAxeAndTheGunInTheirLevels) {
    for (int level = 0; level <= 9; ++level) {
        SCOPED_TRACE(level);
        MissionApp game(level, 0);
        EXPECT_EQ(game.Active("/Player/Camera/HandAnchor/Axe"), level == 5 || level == 6);
        EXPECT_EQ(game.Active("/Player/Camera/HandAnchor/Gun"), level == 8);
    }
}

}  // namespace
