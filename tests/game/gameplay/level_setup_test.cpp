// The level set-up when the gameplay scene starts: the current level's root,
// the shared objects each level switches, and the Joker of level 9.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "kits/waypoints/waypoint_follower.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace {

using gameplaytest::FixtureOptions;
using gameplaytest::LaunchAtLevel;
using gameplaytest::Object;

// The levels of the columns below: 0 to 9, then two outside the list.
constexpr int kLevels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1};

// Each object's state after the scene start, one character a column of
// kLevels: '1' on, '0' off, '-' as the scene has it. "camera" is the main
// camera's Camera component, "mapButton" the HUD's map button.
struct Row {
    const char* object;
    const char* states;
};
const Row kStates[] = {
    {"kidKidnapCutscene", "1-----------"},   // the kidnapping plays in level 0
    {"guardCutscene", "-------1----"},       // the guard's cutscene in level 7
    {"camera", "1------1----"},              // a cutscene start enables the main camera
    {"miniMap", "011111111111"},             // every level but 0; level 7's block is undone
    {"mapButton", "011111111111"},           // with the minimap
    {"lockedMainDoor", "111---------"},      // the locked main door of levels 0 to 2
    {"unlockedMainDoor", "000111101111"},    // the open one everywhere else but level 7
    {"insideDoorLocked", "000100000000"},    // only level 3 locks the inside door
    {"insideDoorUnLocked", "111011111111"},  // its open form everywhere else
    // The HUD's own start shows the map in level 0; the set-up leaves it.
    {"map_Item", "1000-00000--"},
    {"mainDoorKey_Item", "-010-00000--"},   // only level 2 shows the main-door key
    {"torch_Item", "-000-10000--"},         // the torch of level 5
    {"axe_Item", "-000-01100--"},           // the axe of levels 6 and 7
    {"gun_Item", "-000-00010--"},           // the electric gun of level 8
    {"key_Item", "-010-00000--"},           // the key pickup of level 2
    {"cage_LockKey_Item", "-000-00001--"},  // the cage key of level 9
    {"enemyGuard", "-----0-000--"},         // off where the guard group stands without it
    {"enemyGuardData", "-----11111--"},     // the guard group from level 5 on
    {"jokerData", "--------11--"},          // the Joker in levels 8 and 9
    {"simpleCage", "-----11110--"},         // the closed cage, until level 9
    {"openCloseCage", "-------0-1--"},      // the openable cage of level 9
};

bool IsOn(gametest::GameApp& game, std::string_view object) {
    if (object == "camera")
        return Object(game, "/MainCamera").GetComponent<vk::Camera>()->IsEnabled();
    if (object == "mapButton") return Object(game, "/Hud/Map").IsActiveSelf();
    return Object(game, "/" + std::string(object)).IsActiveSelf();
}

// The table of resulting states, run on a scene with every object on and on
// one with every object off, so that "as the scene has it" is seen both ways.
TEST(LevelSetup, EachLevelSwitchesTheObjectsItNeeds) {
    for (bool objectsOn : {true, false}) {
        for (size_t column = 0; column < std::size(kLevels); ++column) {
            const int level = kLevels[column];
            SCOPED_TRACE("level " + std::to_string(level) + (objectsOn ? ", all on" : ", all off"));
            gametest::GameApp game;
            LaunchAtLevel(game, level, {.objectsOn = objectsOn});
            for (const Row& c : kStates) {
                const std::string states = c.states;
                ASSERT_EQ(states.size(), std::size(kLevels)) << c.object;
                const char want = states[column];
                // The camera is off in the scene whichever way the others are.
                const bool sceneState = std::string_view(c.object) == "camera" ? false : objectsOn;
                const bool expected = want == '-' ? sceneState : want == '1';
                EXPECT_EQ(IsOn(game, c.object), expected) << c.object;
            }
            for (int n = 0; n < 10; ++n)
                EXPECT_EQ(Object(game, "/Level" + std::to_string(n)).IsActiveSelf(), n == level)
                    << "root of level " << n;
        }
    }
}

// Without an axe or gun pickup in the scene, the levels that switch them
// configure the rest, and the objects of those names are left alone.
TEST(LevelSetup, AnEmptyAxeOrGunIsSkipped) {
    for (int level : {6, 7, 8}) {
        for (bool objectsOn : {true, false}) {
            SCOPED_TRACE("level " + std::to_string(level));
            gametest::GameApp game;
            LaunchAtLevel(game, level, {.objectsOn = objectsOn, .withAxeAndGun = false});
            EXPECT_EQ(Object(game, "/axe_Item").IsActiveSelf(), objectsOn);
            EXPECT_EQ(Object(game, "/gun_Item").IsActiveSelf(), objectsOn);
            EXPECT_TRUE(Object(game, "/enemyGuardData").IsActiveSelf());
            EXPECT_TRUE(Object(game, "/simpleCage").IsActiveSelf());
            EXPECT_FALSE(Object(game, "/torch_Item").IsActiveSelf());
        }
    }
}

TEST(LevelSetup, TheSceneStartIsReported) {
    gametest::GameApp game;
    LaunchAtLevel(game, 4);
    EXPECT_EQ(
        std::count(game.events.begin(), game.events.end(), "design Gameplay:UserInGameplay:3"), 1);
}

// Level 9's Joker stops following his path and dies 0.2 s into the level
// (scaled time: a pause holds it); in level 8 he keeps walking.
TEST(LevelSetup, LevelNinesJokerDiesAMomentAfterTheStart) {
    struct Case {
        int level;
        float timeScale;
        double seconds;
        bool dead;
    };
    const Case cases[] = {
        {9, 1, 0.15, false},  // not yet
        {9, 1, 0.25, true},   // just after 0.2 s
        {9, 0, 1.0, false},   // paused from the start: the call waits
        {8, 1, 1.0, false},   // not in level 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " after " + std::to_string(c.seconds));
        gametest::GameApp game;
        LaunchAtLevel(game, c.level);
        game.World().GetClock().SetTimeScale(c.timeScale);
        game.Run(c.seconds);
        vk::GameObject& joker = Object(game, "/Joker");
        EXPECT_EQ(joker.GetComponent<vk::WaypointFollower>() == nullptr, c.dead);
        EXPECT_EQ(joker.GetComponent<vk::Animator>()->GetBool("IsJokerDie"), c.dead);
    }
}

}  // namespace
