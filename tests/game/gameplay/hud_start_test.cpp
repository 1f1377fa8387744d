// The HUD's start: the level's task sentence and buttons, the level music,
// and the loading panel that covers the opening interstitial when online.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/ui/graphic.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace {

using gameplaytest::Hud;
using gameplaytest::LaunchAtLevel;
using gameplaytest::Object;
using Reach = vk::NetworkReachability;

TEST(HudStart, EachLevelShowsItsTaskSentence) {
    struct Case {
        int level;
        const char* text;
        bool useButton;
    };
    const Case cases[] = {
        {0,
         "The kidnapper dropped a map along the way. Go and search for the map by following "
         "footsteps.",
         false},  // level 0 alone hides the use button
        {1, "Go to the store room, pick up stick and go to the joker home to get key.", true},
        {2, "Pick up door key, locate Joker's home, and unlock the door.", true},
        {3, "Find the bed room key in kitchen and open the door.", true},
        {4, "You have to kill guard with an axe so go and pick axe.", true},
        {5, "Find the kid in cage room and beaware from guards of prison.", true},
        {6, "kill the guard with an axe. You have to go near to the guard to kill him.", true},
        {7,
         "Joker know you killed the guard. be careful and find the electric gun placed in bed "
         "room.",
         true},
        {8, "Finally, time has come. Kill the joker with an electric gun.", true},
        {9,
         "Joker is trapped in Delirious, and you have the opportunity to rescue your friend from "
         "jail.",
         true},
        {10, "as the scene has it", true},  // outside the list: the scene's text stays
        {-1, "as the scene has it", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        gametest::GameApp game;
        LaunchAtLevel(game, c.level);
        EXPECT_EQ(Hud().levelTaskText->text, c.text);
        EXPECT_EQ(Hud().useButton->IsActiveSelf(), c.useButton);
    }
}

// Online (either way), the loading panel with its ad label covers the start
// for 0.4 s of game time; offline nothing covers it. The music follows its
// switch either way.
TEST(HudStart, TheMusicAndTheOpeningLoadingPanel) {
    struct Case {
        int music;
        Reach network;
        float timeScale;  // from the first frame on
        double seconds;
        bool playing, panel, adText;
    };
    const Case cases[] = {
        {0, Reach::ReachableViaLocalAreaNetwork, 1, 0.3, true, true, true},  // the ad is coming
        {0, Reach::ReachableViaCarrierDataNetwork, 1, 0.3, true, true, true},
        // After the ad, the panel goes and its label stays on under it.
        {0, Reach::ReachableViaLocalAreaNetwork, 1, 0.45, true, false, true},
        {0, Reach::ReachableViaLocalAreaNetwork, 0, 2, true, true, true},  // a pause holds it
        {0, Reach::NotReachable, 1, 0.3, true, false, false},              // offline: no panel
        {1, Reach::NotReachable, 1, 0.3, false, false, false},             // the music switched off
        {1, Reach::ReachableViaLocalAreaNetwork, 1, 0.3, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("music " + std::to_string(c.music) + ", " +
                     vk::GetReachabilityName(c.network) + ", " + std::to_string(c.seconds) +
                     " s at scale " + std::to_string(c.timeScale));
        gametest::GameApp game;
        LaunchAtLevel(game, 2, {.network = c.network, .music = c.music});
        game.World().GetClock().SetTimeScale(c.timeScale);
        game.Run(c.seconds);
        EXPECT_EQ(Hud().gameplayMusic->IsPlaying(), c.playing);
        EXPECT_EQ(Hud().loadingPanel->IsActiveSelf(), c.panel);
        EXPECT_EQ(Hud().loadingADText->IsActiveSelf(), c.adText);
        EXPECT_EQ(Hud().levelTaskText->text,
                  "Pick up door key, locate Joker's home, and unlock the door.");
    }
}

// The top and custom banners at the start: the custom one, up over the
// level choice's loading panel, goes; nothing else is asked.
TEST(HudStart, TheCustomBannerGoes) {
    gameplaytest::AdWatch watch;
    gametest::GameApp game;
    LaunchAtLevel(game, 3, {.before = watch.Install()});
    EXPECT_EQ(watch.Calls(), "Create top, Create custom, Hide custom");
}

}  // namespace
