// The win of a level: the player stops, the next level is unlocked and on
// disk at once, the level's leftovers go, and the win panel follows.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas.h"
#include "game/progress/data.h"
#include "kits/fps/hud.h"
#include "kits/fps/player_controller.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace {

using gameplaytest::Hud;
using gameplaytest::LaunchAtLevel;
using gameplaytest::Object;

std::string UnlockKey(int level) {
    return "unlockLevel_" + std::to_string(level);
}

TEST(OutcomeWin, EachLevelEndsItsWay) {
    struct Case {
        int level;
        bool unlocks;      // the next level's entry becomes 1 and is stored
        bool mapGlowGone;  // level 0's map glow
        bool gunGlowGone;  // level 7's gun glow
        bool next;         // the Next button stays
        bool atOnce;       // the panel in the same frame, else 2 s later
    };
    const Case cases[] = {
        {0, true, true, false, true, false},
        {1, true, false, false, true, true},  // the key-pick cutscene's end: at once
        {4, true, false, false, true, false},
        {7, true, false, true, true, false},
        {8, true, false, false, true, false},
        {9, false, false, false, false, false},  // the last level unlocks nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        gametest::GameApp game;
        LaunchAtLevel(game, c.level);
        game::UIManager& ui = Hud();
        game::GameManager& manager = *game::GameManager::instance;
        ui.isLevelWin = true;
        ui.LevelWin();
        EXPECT_TRUE(manager.myPlayer->frozen);
        EXPECT_FALSE(ui.cf2_Canvas->GetComponent<vk::Canvas>()->IsEnabled());
        EXPECT_FALSE(manager.miniMap->IsActiveSelf());
        EXPECT_EQ(ui.NextButton->IsActiveSelf(), c.next);
        EXPECT_EQ(game.Prefs().GetInt(UnlockKey(c.level + 1), -1), c.unlocks ? 1 : -1);
        EXPECT_EQ(game.Prefs().HasKey("unlockMode_0"), c.unlocks) << "the whole table saved";
        EXPECT_EQ(ui.winPanel->IsActiveSelf(), c.atOnce);
        game.Run(1.95);
        EXPECT_EQ(ui.winPanel->IsActiveSelf(), c.atOnce);
        game.Run(0.1);
        EXPECT_TRUE(ui.winPanel->IsActiveSelf());
        EXPECT_TRUE(ui.WinParticleCanvas->IsActiveSelf());
        EXPECT_FALSE(manager.defaultHudScript->interactionText->GetGameObject().IsActiveSelf());
        EXPECT_EQ(game.World().Find("/MapGlow") == nullptr, c.mapGlowGone);
        EXPECT_EQ(game.World().Find("/GunGlow") == nullptr, c.gunGlowGone);
        EXPECT_FLOAT_EQ(game.World().GetClock().GetTimeScale(), 1) << "a win does not pause";
    }
}

// A ray that hits over several frames wins in each: every step again, and
// one panel on screen in the end.
TEST(OutcomeWin, AWinReportedTwiceEndsTheSame) {
    gametest::GameApp game;
    LaunchAtLevel(game, 8);
    Hud().LevelWin();
    game.Frames(1);
    Hud().LevelWin();
    game.Run(2.1);
    EXPECT_TRUE(Hud().winPanel->IsActiveSelf());
    EXPECT_EQ(game.Prefs().GetInt(UnlockKey(9), 0), 1);
}

// The unlock is on disk at the moment of the win: an app killed on the win
// panel (no quit, no flush) still has it at the next launch.
TEST(OutcomeWin, TheUnlockSurvivesAKilledApp) {
    gametest::GameApp game;
    LaunchAtLevel(game, 0);
    Hud().LevelWin();
    game.Launch();
    EXPECT_EQ(game.Prefs().GetInt(UnlockKey(1), 0), 1);
}

// Gameplay reached without a selection screen (a script's --scene, a
// restart into the level): the win keeps the unlocks stored earlier and
// adds its own, instead of writing the empty tables over them.
TEST(OutcomeWin, AWinWithoutTheSelectionScreenKeepsTheStoredUnlocks) {
    gametest::GameApp game;
    LaunchAtLevel(game, 5);
    for (int level = 0; level <= 5; ++level) game.Prefs().SetInt(UnlockKey(level), 1);
    game.Prefs().SetInt("unlockMode_0", 1);
    game.app->Quit();
    game.Launch();
    Hud().LevelWin();
    for (int level = 0; level <= 6; ++level)
        EXPECT_EQ(game.Prefs().GetInt(UnlockKey(level), 0), 1) << level;
    EXPECT_EQ(game.Prefs().GetInt(UnlockKey(7), -1), 0);
    EXPECT_EQ(game.Prefs().GetInt("unlockMode_0", 0), 1);
    EXPECT_EQ(game::Data::unlockLevel[3], 1) << "the tables hold the store's entries now";
}

}  // namespace
