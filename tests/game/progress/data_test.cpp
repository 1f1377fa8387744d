#include "game/progress/data.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/world.h"
#include "tests/game/game_app.h"

namespace {

using game::Data;

struct Property {
    const char* key;
    int32_t (*get)();
    void (*set)(int32_t);
    int32_t absent;  // what a fresh store reads
};

const Property kProperties[] = {
    {"CurrentLevel", &Data::GetCurrentLevel, &Data::SetCurrentLevel, 0},
    // the one default that is not 0: no mode chosen yet
    {"SelectedMode", &Data::GetSelectedMode, &Data::SetSelectedMode, -1},
    {"IsFirstTimePlaying", &Data::GetIsFirstTimePlaying, &Data::SetIsFirstTimePlaying, 0},
    {"IsTutorial", &Data::GetIsTutorial, &Data::SetIsTutorial, 0},
    {"IsModeUnlocked", &Data::GetIsModeUnlocked, &Data::SetIsModeUnlocked, 0},
    {"Coins", &Data::GetCoins, &Data::SetCoins, 0},
    // both switches on
    {"SFX", &Data::GetSFX, &Data::SetSFX, 0},
    {"Music", &Data::GetMusic, &Data::SetMusic, 0},
    {"SelectedHorse", &Data::GetSelectedHorse, &Data::SetSelectedHorse, 0},
    {"VehicleNumber", &Data::GetVehicleNumber, &Data::SetVehicleNumber, 0},
    {"Percentage_0", &Data::GetPercentage_0, &Data::SetPercentage_0, 0},
    {"Percentage_1", &Data::GetPercentage_1, &Data::SetPercentage_1, 0},
    {"Percentage_2", &Data::GetPercentage_2, &Data::SetPercentage_2, 0},
};

TEST(Data, EachPropertyIsItsKeyInTheStoreWithItsDefault) {
    gametest::GameApp game;
    game.Launch();
    vk::PrefStore& prefs = game.Prefs();
    for (const Property& p : kProperties) {
        SCOPED_TRACE(p.key);
        EXPECT_EQ(p.get(), p.absent);
        EXPECT_FALSE(prefs.HasKey(p.key)) << "a read writes nothing";
        // Read and written straight through the store, with no check of the range.
        prefs.SetInt(p.key, 12);
        EXPECT_EQ(p.get(), 12);
        p.set(-40);
        EXPECT_EQ(prefs.GetInt(p.key), -40);
        EXPECT_EQ(prefs.GetType(p.key), vk::PrefType::Int);
    }
}

TEST(Data, UnlockTablesMoveToAndFromTheirThirteenKeys) {
    gametest::GameApp game;
    game.Launch();
    vk::PrefStore& prefs = game.Prefs();

    // A fresh store: every entry locked, and loading writes nothing.
    Data::unlockLevel.fill(7);
    Data::unlockMode.fill(7);
    Data::LoadData();
    EXPECT_EQ(Data::unlockLevel, (std::array<int32_t, 10>{}));
    EXPECT_EQ(Data::unlockMode, (std::array<int32_t, 3>{}));
    EXPECT_TRUE(prefs.GetKeys().empty());

    // Saving writes every entry, locked ones included, under plain decimal indexes.
    Data::unlockLevel[0] = 1;
    Data::unlockLevel[9] = 1;
    Data::unlockMode[2] = 1;
    Data::SaveData();
    std::vector<std::string> expected;
    for (int n = 0; n < 10; ++n) expected.push_back("unlockLevel_" + std::to_string(n));
    for (int n = 0; n < 3; ++n) expected.push_back("unlockMode_" + std::to_string(n));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(prefs.GetKeys(), expected);
    EXPECT_EQ(prefs.GetInt("unlockLevel_9", -1), 1);
    EXPECT_EQ(prefs.GetInt("unlockLevel_1", -1), 0);
    EXPECT_EQ(prefs.GetInt("unlockMode_2", -1), 1);

    // Loading replaces the tables with the store's values; keys past the tables are not read.
    prefs.SetInt("unlockLevel_4", 1);
    prefs.SetInt("unlockLevel_10", 1);
    prefs.SetInt("unlockMode_0", 3);
    Data::unlockLevel.fill(0);
    Data::LoadData();
    EXPECT_EQ(Data::unlockLevel, (std::array<int32_t, 10>{1, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Data::unlockMode, (std::array<int32_t, 3>{3, 0, 1}));
}

TEST(Data, FlagsLastTheRunAndAreFreshInTheNextLaunch) {
    gametest::GameApp game;
    game.Launch();
    Data::isUserFindMap = 1;
    Data::isUserFindAxe = 1;
    Data::isUserFindKey = 1;
    Data::isUserFindAxeDoorKey = 1;
    Data::isLoading = 1;
    Data::showAd = true;
    Data::unlockLevel[3] = 1;
    Data::unlockMode[1] = 1;
    Data::SetCurrentLevel(5);
    const int32_t* table = Data::unlockLevel.data();

    // Scene loads leave the process's state alone.
    game.World().LoadScene(4);
    game.Frames(2);
    ASSERT_EQ(game.World().GetActiveSceneIndex(), 4);
    EXPECT_EQ(Data::isUserFindMap, 1);
    EXPECT_TRUE(Data::showAd);
    EXPECT_EQ(Data::unlockLevel[3], 1);

    // A new launch is a new process; the store keeps what the quit flushed.
    ASSERT_TRUE(game.app->Quit());
    game.Launch();
    EXPECT_EQ(Data::isUserFindMap + Data::isUserFindAxe + Data::isUserFindKey +
                  Data::isUserFindAxeDoorKey + Data::isLoading,
              0);
    EXPECT_FALSE(Data::showAd);
    EXPECT_EQ(Data::unlockLevel, (std::array<int32_t, 10>{}));
    EXPECT_EQ(Data::unlockMode, (std::array<int32_t, 3>{}));
    EXPECT_EQ(Data::unlockLevel.data(), table) << "the tables are never replaced";
    EXPECT_EQ(Data::GetCurrentLevel(), 5);
}

TEST(Data, WritesWaitForACommitOrTheQuit) {
    gametest::GameApp game;
    game.Launch();
    Data::SetCoins(30);
    Data::SaveData();
    game.app->Kill();
    game.Launch();
    EXPECT_EQ(Data::GetCoins(), 0) << "no write of the progress store commits by itself";
    EXPECT_FALSE(game.Prefs().HasKey("unlockLevel_0"));
}

// A save in a process that never loaded the tables loads them first: the
// stored entries stay, and the entries set since the launch are added.
TEST(Data, ASaveBeforeAnyLoadKeepsTheStoredTables) {
    struct Case {
        const char* key;
        int32_t stored;  // -9: absent
        int32_t saved;
    };
    const Case cases[] = {
        {"unlockLevel_0", 1, 1},  // an earlier unlock stays
        {"unlockLevel_1", 1, 1},
        {"unlockLevel_2", -9, 1},  // set in memory before the save: it comes in
        {"unlockLevel_3", 2, 2},   // a damaged entry is kept as it is
        {"unlockLevel_9", -9, 0},  // absent: saved as 0, as every save writes it
        {"unlockMode_0", 1, 1},
    };
    gametest::GameApp game;
    game.Launch();
    for (const Case& c : cases)
        if (c.stored != -9) game.Prefs().SetInt(c.key, c.stored);
    game.app->Quit();
    game.Launch();
    Data::unlockLevel[2] = 1;
    Data::SaveData();
    for (const Case& c : cases) EXPECT_EQ(game.Prefs().GetInt(c.key, -1), c.saved) << c.key;
    // Loaded once, a later save writes the tables as they are.
    Data::unlockLevel[0] = 0;
    Data::SaveData();
    EXPECT_EQ(game.Prefs().GetInt("unlockLevel_0", -1), 0);
}

}  // namespace
