// The GameManager's actions: the HUD's map, throw and shot buttons, the
// chase commands, and the steps that start and end the cutscenes.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/progress/data.h"
#include "kits/fps/hud.h"
#include "tests/game/gameplay/mission_app.h"

namespace {

using missiontest::MissionApp;

// Two presses 0.1 s apart: the first press's delayed call closes the window
// 0.2 s after it, the second's closes it again 0.1 s later.
TEST(MissionActions, TheThrowWindowClosesAFifthOfASecondAfterTheFirstPress) {
    MissionApp game(6);
    game::GameManager& gm = game.Gm();
    gm.OnPressThrowAxe();
    game.Run(0.1);
    gm.OnPressThrowAxe();
    struct Case {
        double until;  // seconds after the first press
        bool open;
    };
    const Case cases[] = {
        {0.15, true},   // both presses' windows
        {0.25, false},  // the first press's call has closed it
        {0.35, false},  // the second's closes it again
    };
    double now = 0.1;
    for (const Case& c : cases) {
        game.Run(c.until - now);
        now = c.until;
        EXPECT_EQ(gm.GenrateRaycastForAxe, c.open) << c.until;
    }
    // A third press opens it again, for its own 0.2 s.
    gm.OnPressThrowAxe();
    EXPECT_TRUE(gm.GenrateRaycastForAxe);
}

// A shot plays the shot effect and opens the gun ray for 0.2 s; its end
// also switches the Joker's electric effect off.
TEST(MissionActions, AShotPlaysItsEffectForAFifthOfASecond) {
    MissionApp game(8);
    game::GameManager& gm = game.Gm();
    auto& shot = game.Get<vk::ParticleSystem>("/Player/Camera/HandAnchor/Gun/Shot");
    ASSERT_FALSE(shot.IsPlaying());
    game.At("/JokerElectric").SetActive(true);
    gm.OnPressShot();
    EXPECT_TRUE(shot.IsPlaying());
    EXPECT_TRUE(gm.GenrateRaycastForGun);
    game.Run(0.15);
    EXPECT_TRUE(game.Active("/JokerElectric"));
    game.Run(0.1);
    EXPECT_FALSE(gm.GenrateRaycastForGun);
    EXPECT_FALSE(game.Active("/JokerElectric"));
}

// Using the map: the map button instead of the use button, the minimap on,
// the map's pickup gone and the flag set, also when the pickup went before.
TEST(MissionActions, UsingTheMapShowsTheMinimap) {
    const bool pickupGoneBefore[] = {false, true};
    for (bool gone : pickupGoneBefore) {
        SCOPED_TRACE(gone);
        MissionApp game(1);
        game.At("/UI/Use").SetActive(true);
        game.At("/UI/Map").SetActive(false);
        game.At("/MiniMap").SetActive(false);
        if (gone) {
            game.World().Destroy(game.At("/Items/Map-Item"));
            game.Frames(1);
        }
        game.Gm().OnPressMapUse();
        game.Frames(1);
        EXPECT_TRUE(game.Active("/UI/Map"));
        EXPECT_FALSE(game.Active("/UI/Use"));
        EXPECT_TRUE(game.Active("/MiniMap"));
        EXPECT_TRUE(game.Gone("/Items/Map-Item"));
        EXPECT_EQ(game::Data::isUserFindMap, 1);
    }
}

// The chase commands act on the level's chaser: the guard in levels 4 to 6,
// the Joker in 8; in every other level they change nothing.
TEST(MissionActions, TheChaseCommandsMoveTheLevelsChaserOnly) {
    struct Case {
        int level;
        const char* chaser;  // nullptr: none
        const char* runningBool;
    };
    const Case cases[] = {
        {4, "/Guards/Guard", "IsRunning"},
        {5, "/Guards/Guard", "IsRunning"},
        {6, "/Guards/Guard", "IsRunning"},
        {8, "/Joker", "IsJokerRunning"},
        {0, nullptr, ""},
        {1, nullptr, ""},
        {2, nullptr, ""},
        {3, nullptr, ""},
        {7, nullptr, ""},
        {9, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        MissionApp game(c.level);
        // Both stand still and away from the player, so that the loop leaves them be.
        for (const char* path : {"/Guards/Guard", "/Joker"}) {
            game.At(path).SetActive(true);
            game.Place(path, {path[1] == 'J' ? 12.0f : -12.0f, 0, 12});
        }
        game.Frames(1);
        game.Place("/MapTarget", {-12, 0, 16});
        struct State {
            bool running;
            bool stopped;
            vk::Vec3 facing;
        };
        const auto state = [&game](const char* path) {
            const char* runs = path[1] == 'J' ? "IsJokerRunning" : "IsRunning";
            return State{game.Get<vk::Animator>(path).GetBool(runs),
                         game.Get<vk::NavMeshAgent>(path).IsStopped(),
                         game.At(path).GetTransform().GetForward()};
        };
        const State guardBefore = state("/Guards/Guard"), jokerBefore = state("/Joker");
        game.Gm().SetGuardRun();
        for (const char* path : {"/Guards/Guard", "/Joker"}) {
            const State now = state(path);
            if (!c.chaser || std::string(c.chaser) != path) {
                const State& before = path[1] == 'J' ? jokerBefore : guardBefore;
                EXPECT_EQ(now.running, before.running) << path;
                EXPECT_EQ(now.stopped, before.stopped) << path;
                EXPECT_TRUE(vk::ApproxEqual(now.facing, before.facing)) << path;
                continue;
            }
            EXPECT_TRUE(now.running);
            EXPECT_FALSE(now.stopped);
            EXPECT_TRUE(vk::ApproxEqual(game.Get<vk::NavMeshAgent>(path).GetDestination(),
                                        {-12, 0, 16}, 0.3f));
            // Turned to face the marker.
            const vk::Vec3 way =
                vk::Normalize(vk::Vec3{-12, 0, 16} - game.At(path).GetTransform().GetPosition());
            EXPECT_GT(vk::Dot(now.facing, way), 0.999f);
        }
        if (!c.chaser) continue;
        game.Gm().SetGuardWalk();
        EXPECT_FALSE(game.Get<vk::Animator>(c.chaser).GetBool(c.runningBool));
        EXPECT_TRUE(game.Get<vk::NavMeshAgent>(c.chaser).IsStopped());
    }
}

// The end of the guard cutscene turns the cage room's door to 180 degrees:
// an absolute turn, so twice is as once.
TEST(MissionActions, TheGuardCutscenesEndSetsTheCageRoomDoor) {
    MissionApp game(7);
    game.At("/Cutscenes/Guard").SetActive(true);
    for (int call = 1; call <= 2; ++call) {
        game.Gm().GuardCutscenOff();
        EXPECT_FALSE(game.Active("/Cutscenes/Guard"));
        EXPECT_NEAR(game.At("/Cages/KidRoomDoor").GetTransform().GetEulerAngles().y, 180, 1e-3)
            << call;
    }
}

// The key-pick cutscene starts at once, the escape cutscene 3 s after the
// cage opened; each hides the guards, the Joker and the reticle.
TEST(MissionActions, TheCutscenesHideTheGuardsAndTheJoker) {
    struct Case {
        int level;
        void (game::GameManager::*start)();
        const char* cutscene;
        double delay;
    };
    const Case cases[] = {
        {1, &game::GameManager::StartKeyPickCutscene, "/Cutscenes/PickKey", 0},
        {9, &game::GameManager::StartTheEscapingCutscene, "/Cutscenes/Leaving", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutscene);
        MissionApp game(c.level);
        vk::Hud& hud = game.Get<vk::Hud>("/Player/Hud");
        hud.reticleInactive->SetActive(true);
        (game.Gm().*c.start)();
        if (c.delay > 0) {
            game.Run(c.delay - 0.1);
            EXPECT_FALSE(game.Active(c.cutscene));
            EXPECT_TRUE(game.Active("/Joker"));
            game.Run(0.15);
        }
        EXPECT_TRUE(game.Active(c.cutscene));
        EXPECT_FALSE(game.At("/Guards").IsActiveSelf());
        EXPECT_FALSE(game.At("/JokerGroup").IsActiveSelf());
        EXPECT_FALSE(game.At("/Joker").IsActiveSelf());
        EXPECT_FALSE(hud.reticleInactive->IsActiveSelf());
    }
}

}  // namespace
