#pragma once
// The player's progress and settings. Each property reads or writes its
// integer key of the preference store on every access (nothing is cached);
// the unlock tables live in memory and move to and from the store as a whole
// with LoadData and SaveData; the mission flags and showAd live only as long
// as the process.
//
// Switches use 0 for on and 1 for off (SFX, Music). Values are not checked:
// a "CurrentLevel" of 12 in the store reads as 12.

#include <array>
#include <cstdint>

namespace game {

class Data {
public:
    Data() = delete;

    // "CurrentLevel", default 0: the level to play, 0 to 9.
    static int32_t GetCurrentLevel();
    static void SetCurrentLevel(int32_t value);
    // "SelectedMode", default -1 until a mode was chosen.
    static int32_t GetSelectedMode();
    static void SetSelectedMode(int32_t value);
    // "IsFirstTimePlaying", default 0: despite the name, 1 once the player has
    // accepted the privacy notice.
    static int32_t GetIsFirstTimePlaying();
    static void SetIsFirstTimePlaying(int32_t value);
    // "IsTutorial", default 0.
    static int32_t GetIsTutorial();
    static void SetIsTutorial(int32_t value);
    // "IsModeUnlocked", default 0: 1 once mode selection has played the unlock of the first mode.
    static int32_t GetIsModeUnlocked();
    static void SetIsModeUnlocked(int32_t value);
    // "Coins", default 0.
    static int32_t GetCoins();
    static void SetCoins(int32_t value);
    // "SFX", default 0: sound effects on (0) or off (1).
    static int32_t GetSFX();
    static void SetSFX(int32_t value);
    // "Music", default 0: music on (0) or off (1).
    static int32_t GetMusic();
    static void SetMusic(int32_t value);
    // Kept for saved games; the game neither reads nor writes them.
    static int32_t GetSelectedHorse();
    static void SetSelectedHorse(int32_t value);
    static int32_t GetVehicleNumber();
    static void SetVehicleNumber(int32_t value);
    static int32_t GetPercentage_0();
    static void SetPercentage_0(int32_t value);
    static int32_t GetPercentage_1();
    static void SetPercentage_1(int32_t value);
    static int32_t GetPercentage_2();
    static void SetPercentage_2(int32_t value);

    // Copies "unlockLevel_0" to "unlockLevel_9", then "unlockMode_0" to
    // "unlockMode_2", into the tables (absent keys read 0).
    static void LoadData();
    // Writes all 13 entries back to their keys, in the same order. In a
    // process that has not run LoadData yet (gameplay reached without a
    // selection screen) it loads the tables first and keeps the entries set
    // since, so the stored unlocks are never overwritten with the initial zeros.
    static void SaveData();
    // Asks the store to write its pending writes to disk now, so they survive
    // a killed app (left alone, the store writes them a second later).
    static void Commit();

    static int32_t isLoading;
    // Mission flags: set to 1 by the gameplay rules, never cleared while the process runs.
    static int32_t isUserFindMap;
    static int32_t isUserFindAxe;
    static int32_t isUserFindKey;
    static int32_t isUserFindAxeDoorKey;
    // Gameplay asks the main menu to show an interstitial first; stays set for the run.
    static bool showAd;
    // 1 = unlocked. The arrays are never replaced; callers change entries in place.
    static std::array<int32_t, 10> unlockLevel;
    static std::array<int32_t, 3> unlockMode;

    // A fresh process's state: every flag 0, showAd false, both tables 0 and not loaded.
    static void Reset();
    // Puts Data into the reflection registry (scripts read it as Data.CurrentLevel, Data.showAd).
    static void Register();
};

}  // namespace game
