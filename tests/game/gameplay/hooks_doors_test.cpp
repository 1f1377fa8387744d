// The door rules in the first-person kit's door hooks: the main door's key,
// its refusal, the inside door under its external lock, and the cage.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "game/progress/data.h"
#include "kits/fps/hud.h"
#include "kits/fps/inventory.h"
#include "kits/fps/key_door.h"
#include "kits/fps/swinging_door.h"
#include "tests/game/gameplay/mission_app.h"

namespace {

using missiontest::MissionApp;

float Yaw(vk::GameObject& object) {
    return object.GetTransform().GetLocalEulerAngles().y;
}

// The door plays a sound of its own (the kit's locked sound, say).
bool Sounds(vk::GameObject& door) {
    auto* source = door.GetComponent<vk::AudioSource>();
    return source && source->IsPlaying();
}

// Unlocking a key door with its key: in level 2 the door tagged "Outdoor"
// swings the locked main door and wins; nothing else does.
TEST(HooksDoors, TheOutdoorDoorsKeyWinsLevelTwo) {
    struct Case {
        int level;
        const char* door;
        bool wins;
    };
    const Case cases[] = {
        {2, "/Doors/MainDoor", true},   // tagged "Outdoor"
        {2, "/Doors/BackDoor", false},  // another key door
        {1, "/Doors/MainDoor", false},  // the right door in another level
        {4, "/Doors/MainDoor", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " " + c.door);
        MissionApp game(c.level);
        game.Get<vk::Inventory>("/Player").Add("Main Key", 1, nullptr, "main");
        vk::GameObject& lockedMainDoor = game.At("/Doors/MainDoor");
        const float before = Yaw(lockedMainDoor);
        ASSERT_TRUE(game.Interact(c.door));
        EXPECT_FALSE(game.Get<vk::KeyDoor>(c.door).IsKeyLocked());
        EXPECT_EQ(game.Ui().isLevelWin, c.wins);
        // The kit writes the line at every activation; the win writes it again.
        EXPECT_EQ(MissionApp::CountLog("Vessik: Door Opening"), c.wins ? 2 : 1);
        EXPECT_NEAR(Yaw(lockedMainDoor), before + (c.wins ? 90.0f : 0.0f), 1e-3);
    }
}

// Refused for want of its key, the main door shows the key's pickup in
// level 1 once the map was used in this run.
TEST(HooksDoors, ARefusalInLevelOneShowsTheKeyAfterTheMap) {
    struct Case {
        int level;
        int mapUsed;
        bool keyShown;
    };
    const Case cases[] = {
        {1, 1, true},   // the map used: the key appears
        {1, 0, false},  // not yet
        {2, 1, false},  // another level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " map " + std::to_string(c.mapUsed));
        MissionApp game(c.level);
        game.At("/Items/MainDoorKey").SetActive(false);
        game::Data::isUserFindMap = c.mapUsed;
        ASSERT_TRUE(game.Interact("/Doors/MainDoor"));
        EXPECT_EQ(game.Active("/Items/MainDoorKey"), c.keyShown);
        EXPECT_EQ(MissionApp::CountLog("Vessik: Get Key to unlock"), 1);
        EXPECT_TRUE(game.Get<vk::KeyDoor>("/Doors/MainDoor").IsKeyLocked());
    }
}

// Level 3 answers every door under its external lock itself: the label says
// whether the bed room's key was found, and with it the inside door's leaf
// swings and wins. Elsewhere the kit's own locked sound and notice come.
TEST(HooksDoors, LevelThreeAnswersTheLockedDoors) {
    struct Case {
        int level;
        const char* door;
        int keyFound;
        const char* label;
        bool wins;
        bool kitHandles;
    };
    const Case cases[] = {
        {3, "/Doors/InsideDoor", 0, "Its Locked", false, false},
        {3, "/Doors/InsideDoor", 1, "Its Unlocked now", true, false},
        // Any other door under the lock: the label, never the win.
        {3, "/Doors/StoreDoor", 0, "Its Locked", false, false},
        {3, "/Doors/StoreDoor", 1, "Its Unlocked now", false, false},
        // Another level hands the case back to the door.
        {4, "/Doors/InsideDoor", 1, "Locked", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " " + c.door + " key " +
                     std::to_string(c.keyFound));
        MissionApp game(c.level);
        game::Data::isUserFindAxeDoorKey = c.keyFound;
        auto& door = game.Get<vk::SwingingDoor>(c.door);
        door.LockExternally();
        vk::GameObject& leaf = game.At("/Doors/InsideDoor/Leaf");
        const float leafBefore = Yaw(leaf);
        ASSERT_TRUE(game.Interact(c.door));
        EXPECT_EQ(door.GetLockedLabel(), c.label);
        EXPECT_EQ(game.Get<vk::Hud>("/Player/Hud").GetLabel(), c.label);
        EXPECT_EQ(game.Ui().isLevelWin, c.wins);
        EXPECT_NEAR(Yaw(leaf), leafBefore + (c.wins ? 90.0f : 0.0f), 1e-3);
        EXPECT_EQ(MissionApp::CountLog("Vessik: Door is Locked!"), 1);
        EXPECT_EQ(MissionApp::CountLog("Vessik: Door Opening"), c.wins ? 1 : 0);
        // The kit's own answer: its locked sound and its label as a notice.
        EXPECT_EQ(Sounds(door.GetGameObject()), c.kitHandles);
        EXPECT_EQ(game.Get<vk::Hud>("/Player/Hud").GetNotice(), c.kitHandles ? "Locked" : "");
        EXPECT_FALSE(door.IsOpen()) << "the lock stays; only the leaf swings";
    }
}

// The flag outlives the level: replayed in the same run, level 3's inside
// door opens and wins with no new pickup.
TEST(HooksDoors, TheBedRoomKeyFoundOnceOpensTheDoorOnAReplay) {
    MissionApp game(3);
    ASSERT_TRUE(game.Interact("/Items/BedRoomKey"));
    ASSERT_EQ(game::Data::isUserFindAxeDoorKey, 1);
    game.Reload(3);
    ASSERT_FALSE(game.Ui().isLevelWin);
    game.Get<vk::SwingingDoor>("/Doors/InsideDoor").LockExternally();
    ASSERT_TRUE(game.Interact("/Doors/InsideDoor"));
    EXPECT_TRUE(game.Ui().isLevelWin);
}

// Any door named "Cage" that opens, in any level, starts the escape: the
// child looks, the gameplay panel and the map go, and 3 s later the escape
// cutscene plays. Another door only has its name logged.
TEST(HooksDoors, OpeningTheCageStartsTheEscape) {
    struct Case {
        int level;
        const char* door;
        bool escapes;
    };
    const Case cases[] = {
        {9, "/Cages/OpenCage/Cage", true},
        {4, "/Cages/OpenCage/Cage", true},
        {9, "/Doors/StoreDoor", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " " + c.door);
        MissionApp game(c.level);
        game.At("/MiniMap").SetActive(true);
        game.At("/Cages/OpenCage").SetActive(true);
        ASSERT_TRUE(game.Interact(c.door));
        const std::string name = game.At(c.door).GetName();
        EXPECT_EQ(MissionApp::CountLog(name), 1);
        EXPECT_TRUE(game.Get<vk::SwingingDoor>(c.door).IsOpen()) << "the kit opens it as usual";
        EXPECT_EQ(game.Get<vk::Animator>("/Kid").GetBool("Look"), c.escapes);
        EXPECT_EQ(game.Active("/UI/GameplayPanel"), !c.escapes);
        EXPECT_EQ(game.Active("/MiniMap"), !c.escapes);
        game.Run(2.9);
        EXPECT_FALSE(game.Active("/Cutscenes/Leaving"));
        game.Run(0.2);
        EXPECT_EQ(game.Active("/Cutscenes/Leaving"), c.escapes);
    }
}

}  // namespace
