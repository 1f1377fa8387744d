// The trigger volumes: the player entering one wins (or, in level 1, starts
// the key-pick cutscene); an object tagged "door" walks a chain of them.

#include <gtest/gtest.h>

#include <string>

#include "tests/game/gameplay/mission_app.h"

namespace {

using missiontest::MissionApp;

// The player steps into the volume at `path` from well outside it.
void Enter(MissionApp& game, const char* path) {
    game.PlacePlayer({0, 0, -20});
    game.Frames(2);
    vk::Vec3 at = game.At(path).GetTransform().GetPosition();
    game.PlacePlayer({at.x, 0, at.z});
    game.Frames(2);
}

// Every level but 1 is won by walking into a win volume; the volume stays,
// and walking in again wins again.
TEST(MissionVolumes, ThePlayerEnteringAVolumeWins) {
    for (int level : {0, 2, 3, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(level);
        MissionApp game(level);
        Enter(game, "/Volumes/Win");
        EXPECT_TRUE(game.Ui().isLevelWin);
        EXPECT_TRUE(game.Frozen());
        game.Run(2.1);
        ASSERT_TRUE(game.Active("/UI/WinPanel"));
        // Each win shows the panel 2 s later: hidden now, it comes back.
        game.At("/UI/WinPanel").SetActive(false);
        Enter(game, "/Volumes/Win");
        game.Run(2.1);
        EXPECT_TRUE(game.Active("/UI/WinPanel")) << "re-entered: won again";
        EXPECT_TRUE(game.Active("/Volumes/Win"));
    }
}

// In level 1 no volume wins: each entry starts the key-pick cutscene, again
// after it ended.
TEST(MissionVolumes, InLevelOneEachEntryStartsTheKeyPick) {
    const char* volumes[] = {"/Volumes/KeyPick", "/Volumes/Win"};
    for (const char* volume : volumes) {
        SCOPED_TRACE(volume);
        MissionApp game(1);
        game.At(volume).SetActive(true);
        for (int entry = 1; entry <= 2; ++entry) {
            game.At("/Cutscenes/PickKey").SetActive(false);
            game.At("/Guards").SetActive(true);
            Enter(game, volume);
            EXPECT_TRUE(game.Active("/Cutscenes/PickKey")) << entry;
            EXPECT_FALSE(game.Active("/Guards")) << entry;
            EXPECT_FALSE(game.Ui().isLevelWin);
        }
    }
}

// An object tagged "door" passing a volume switches on the next one of its
// chain and removes the one passed; other objects change nothing.
TEST(MissionVolumes, ADoorWalksTheChainOfVolumes) {
    MissionApp game(5);
    vk::GameObject& cart = game.At("/Cart");
    const vk::ObjectRef first = &game.At("/Volumes/ChainA");
    const vk::ObjectRef second = &game.At("/Volumes/ChainB");
    // Untagged, it passes the first volume without effect.
    cart.SetTag("Untagged");
    game.Place("/Cart", first->GetTransform().GetPosition());
    game.Frames(3);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second->IsActiveSelf());
    EXPECT_EQ(MissionApp::CountLog("Vessik:Trigger Entered!"), 0);
    // Tagged "door": out and in again.
    cart.SetTag("door");
    game.Place("/Cart", {-12, 1, -4});
    game.Frames(3);
    game.Place("/Cart", first->GetTransform().GetPosition());
    game.Frames(3);
    EXPECT_FALSE(first) << "passed: removed";
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->IsActiveSelf());
    game.Place("/Cart", second->GetTransform().GetPosition());
    game.Frames(3);
    EXPECT_FALSE(second) << "the last of the chain goes as well";
    EXPECT_EQ(MissionApp::CountLog("Vessik:Trigger Entered!"), 2);
    EXPECT_FALSE(game.Ui().isLevelWin);
}

}  // namespace
