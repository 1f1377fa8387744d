// The every-frame chase and catch: the guard in levels 4 and 6, the Joker in
// level 8, at the distances where the rules change.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "tests/game/gameplay/mission_app.h"

namespace {

using missiontest::MissionApp;

struct Chaser {
    const char* path;
    const char* runningBool;
};
const Chaser kGuard{"/Guards/Guard", "IsRunning"};
const Chaser kJoker{"/Joker", "IsJokerRunning"};

// The player stands at the origin (its start pose); the chaser is put
// straight ahead at the distance, and one frame runs.
TEST(MissionChase, RunsWalksAndCatchesByDistance) {
    struct Case {
        int level;
        Chaser chaser;
        float distance;
        bool runs;
        bool fails;
        const char* logged;  // the guard's distance line; "" for none
    };
    const Case cases[] = {
        {4, kGuard, 0.8f, false, true, "Vessik: distance0.8"},  // caught; walking stops it
        {4, kGuard, 1.0f, false, true, "Vessik: distance1"},    // exactly the catch distance
        {4, kGuard, 1.5f, true, false, "Vessik: distance1.5"},  // inside the chase limit
        {4, kGuard, 2.0f, false, false, "Vessik: distance2"},   // exactly the limit: walks
        {6, kGuard, 1.0f, false, true, "Vessik: distance1"},    // level 6 chases as level 4
        {6, kGuard, 1.9f, true, false, "Vessik: distance1.9"},
        {8, kJoker, 1.0f, false, true, ""},   // the Joker catches at the same distance
        {8, kJoker, 2.5f, true, false, ""},   // the Joker's limit is 3.0
        {8, kJoker, 3.0f, false, false, ""},  // exactly the Joker's limit: walks
        {5, kGuard, 1.5f, false, false, ""},  // level 5 has a guard but no chase
        {8, kGuard, 0.8f, false, false, ""},  // in level 8 only the Joker counts
        {7, kJoker, 0.8f, false, false, ""},  // nor does the Joker outside level 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " " + c.chaser.path + " at " +
                     std::to_string(c.distance));
        MissionApp game(c.level);
        game.At(c.chaser.path).SetActive(true);
        game.PlacePlayer({0, 0, 0});
        game.Frames(1);
        const vk::Vec3 feet = game.PlayerFeet();
        ASSERT_EQ(feet.x, 0.0f);
        ASSERT_EQ(feet.z, 0.0f);
        game.Place(c.chaser.path, feet + vk::Vec3{0, 0, c.distance});
        game.Frames(1);
        auto& animator = game.Get<vk::Animator>(c.chaser.path);
        auto& agent = game.Get<vk::NavMeshAgent>(c.chaser.path);
        EXPECT_EQ(animator.GetBool(c.chaser.runningBool), c.runs);
        if (c.runs) {
            EXPECT_FALSE(agent.IsStopped());
            EXPECT_GT(MissionApp::CountLog(c.chaser.path == kGuard.path ? "Vessik: Guard running"
                                                                        : "Vessik: Joker running"),
                      0);
        }
        EXPECT_EQ(game.Gm().isLevelFail, c.fails);
        EXPECT_EQ(game.Active("/UI/FailPanel"), c.fails);
        EXPECT_EQ(game.Frozen(), c.fails);
        if (*c.logged) {
            EXPECT_GT(MissionApp::CountLog(c.logged), 0) << c.logged;
        } else {
            EXPECT_EQ(MissionApp::CountLog("Vessik: distance"), 0);
        }
    }
}

// The player caught stays caught (the chaser stands, the player is frozen),
// but the fail is reported once.
TEST(MissionChase, ACatchIsReportedOnce) {
    MissionApp game(4);
    game.Place("/Guards/Guard", {0, 0, 0.8f});
    game.Frames(1);
    ASSERT_TRUE(game.Gm().isLevelFail);
    ASSERT_TRUE(game.Active("/UI/FailPanel"));
    // A second LevelFail would show the panel again.
    game.At("/UI/FailPanel").SetActive(false);
    const int distanceLines = MissionApp::CountLog("Vessik: distance");
    game.Frames(30);
    EXPECT_EQ(MissionApp::CountLog("Vessik: distance"), distanceLines + 30)
        << "the chase goes on each frame";
    EXPECT_TRUE(game.Get<vk::NavMeshAgent>("/Guards/Guard").IsStopped());
    EXPECT_FALSE(game.Active("/UI/FailPanel")) << "the fail was reported once";
}

// After a win a chaser that reaches the player fails nothing, and still chases.
TEST(MissionChase, AWinSuppressesTheCatchButNotTheChase) {
    struct Case {
        int level;
        Chaser chaser;
    };
    const Case cases[] = {{4, kGuard}, {6, kGuard}, {8, kJoker}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        MissionApp game(c.level);
        game.Ui().isLevelWin = true;
        game.Place(c.chaser.path, {0, 0, 0.8f});
        game.Frames(1);
        EXPECT_FALSE(game.Gm().isLevelFail);
        EXPECT_FALSE(game.Active("/UI/FailPanel"));
        game.Place(c.chaser.path, {0, 0, 1.5f});
        game.Frames(1);
        EXPECT_TRUE(game.Get<vk::Animator>(c.chaser.path).GetBool(c.chaser.runningBool));
    }
}

// A running guard walks the navigation mesh to the player and catches him.
TEST(MissionChase, TheRunningGuardReachesThePlayer) {
    MissionApp game(6);
    game.Place("/Guards/Guard", {0, 0, 1.8f});
    game.Run(2);
    EXPECT_TRUE(game.Gm().isLevelFail);
    const vk::Vec3 guard = game.At("/Guards/Guard").GetTransform().GetPosition();
    EXPECT_LE(vk::Distance(guard, game.PlayerFeet()), 1.0f);
    EXPECT_FALSE(game.Get<vk::Animator>("/Guards/Guard").GetBool("IsRunning"))
        << "within reach it stands";
}

}  // namespace
