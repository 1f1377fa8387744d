/*
 * Reads and writes integer preferences for progress and settings, and keeps the unlock tables in
 * memory beside them. The simple properties go straight to the store through Read and Write. Table
 * entries take a longer path: LoadData fills the arrays, callers change entries, SaveData writes
 * them all back and Commit asks for the disk write. tablesLoaded records whether the arrays have
 * been filled from the store, which decides whether SaveData must merge before it writes.
 */
#include "game/progress/data.h"

#include <string>
#include <string_view>

#include "engine/core/reflection.h"
#include "engine/platform/app.h"

namespace game {
namespace {

vk::PrefStore& Prefs() {
    return vk::App::Get().GetPrefs();
}

int32_t Read(std::string_view key, int32_t defaultValue) {
    return Prefs().GetInt(key, defaultValue);
}
void Write(std::string_view key, int32_t value) {
    Prefs().SetInt(key, value);
}

// "unlockLevel_" + 3 gives "unlockLevel_3": plain decimal digits, no leading zeros.
std::string TableKey(std::string_view prefix, size_t index) {
    return std::string(prefix) + std::to_string(index);
}

// The prefixes are part of the saved format: with a changed one, the unlocks already stored would
// read as 0.
constexpr std::string_view kLevelPrefix = "unlockLevel_";
constexpr std::string_view kModePrefix = "unlockMode_";
// The store holds exactly this many entries of each table, whatever the arrays hold.
constexpr size_t kLevelKeys = 10;
// With the ten level keys this makes the 13 writes of a SaveData. Neither count may exceed its
// array's size, since the loops index the arrays with them.
constexpr size_t kModeKeys = 3;

// LoadData has run in this process: the tables hold the store's entries.
bool tablesLoaded = false;

}  // namespace

int32_t Data::isLoading = 0;
int32_t Data::isUserFindMap = 0;
int32_t Data::isUserFindAxe = 0;
int32_t Data::isUserFindKey = 0;
int32_t Data::isUserFindAxeDoorKey = 0;
bool Data::showAd = false;
// Zeros here can mean not loaded yet as well as locked; tablesLoaded tells the two apart.
std::array<int32_t, 10> Data::unlockLevel{};
std::array<int32_t, 3> Data::unlockMode{};

int32_t Data::GetCurrentLevel() {
    return Read("CurrentLevel", 0);
}
void Data::SetCurrentLevel(int32_t value) {
    // Reaches the store but not the disk by itself: until Commit or the store's own delayed write,
    // a killed app can lose the new level.
    Write("CurrentLevel", value);
}
int32_t Data::GetSelectedMode() {
    return Read("SelectedMode", -1);
}
void Data::SetSelectedMode(int32_t value) {
    Write("SelectedMode", value);
}
int32_t Data::GetIsFirstTimePlaying() {
    return Read("IsFirstTimePlaying", 0);
}
void Data::SetIsFirstTimePlaying(int32_t value) {
    Write("IsFirstTimePlaying", value);
}
int32_t Data::GetIsTutorial() {
    return Read("IsTutorial", 0);
}
void Data::SetIsTutorial(int32_t value) {
    Write("IsTutorial", value);
}
int32_t Data::GetIsModeUnlocked() {
    return Read("IsModeUnlocked", 0);
}
void Data::SetIsModeUnlocked(int32_t value) {
    Write("IsModeUnlocked", value);
}
int32_t Data::GetCoins() {
    return Read("Coins", 0);
}
void Data::SetCoins(int32_t value) {
    Write("Coins", value);
}
int32_t Data::GetSFX() {
    return Read("SFX", 0);
}
void Data::SetSFX(int32_t value) {
    Write("SFX", value);
}
int32_t Data::GetMusic() {
    return Read("Music", 0);
}
void Data::SetMusic(int32_t value) {
    Write("Music", value);
}
int32_t Data::GetSelectedHorse() {
    return Read("SelectedHorse", 0);
}
void Data::SetSelectedHorse(int32_t value) {
    Write("SelectedHorse", value);
}
int32_t Data::GetVehicleNumber() {
    return Read("VehicleNumber", 0);
}
void Data::SetVehicleNumber(int32_t value) {
    Write("VehicleNumber", value);
}
int32_t Data::GetPercentage_0() {
    return Read("Percentage_0", 0);
}
void Data::SetPercentage_0(int32_t value) {
    Write("Percentage_0", value);
}
int32_t Data::GetPercentage_1() {
    return Read("Percentage_1", 0);
}
void Data::SetPercentage_1(int32_t value) {
    Write("Percentage_1", value);
}
int32_t Data::GetPercentage_2() {
    return Read("Percentage_2", 0);
}
void Data::SetPercentage_2(int32_t value) {
    Write("Percentage_2", value);
}

void Data::LoadData() {
    // Overwrites the arrays: an entry set in memory but not saved is lost, which is why SaveData
    // copies them first.
    for (size_t n = 0; n < kLevelKeys; ++n) unlockLevel[n] = Read(TableKey(kLevelPrefix, n), 0);
    for (size_t n = 0; n < kModeKeys; ++n) unlockMode[n] = Read(TableKey(kModePrefix, n), 0);
    // From here SaveData writes the arrays as they stand, so an entry set back to 0 is stored as
    // 0.
    tablesLoaded = true;
}

void Data::SaveData() {
    if (!tablesLoaded) {
        // Nothing was loaded, so an entry other than 0 was set by the caller
        // since the start (the win's unlock); every other entry is the store's.
        const auto levels = unlockLevel;
        const auto modes = unlockMode;
        LoadData();
        // Example: the store has entries 1 and 2 at 1 and a win has set entry 3. LoadData brings
        // back 1 and 2, this loop puts 3 on top, and all three are written.
        for (size_t n = 0; n < levels.size(); ++n)
            if (levels[n] != 0) unlockLevel[n] = levels[n];
        // An entry cleared to 0 before any load cannot be told from an untouched one, so the
        // stored value wins.
        for (size_t n = 0; n < modes.size(); ++n)
            if (modes[n] != 0) unlockMode[n] = modes[n];
    }
    for (size_t n = 0; n < kLevelKeys; ++n) Write(TableKey(kLevelPrefix, n), unlockLevel[n]);
    for (size_t n = 0; n < kModeKeys; ++n) Write(TableKey(kModePrefix, n), unlockMode[n]);
}

void Data::Commit() {
    // Covers the store's other pending keys too, such as a changed setting, not just the tables.
    Prefs().Commit();
}

void Data::Reset() {
    // Cleared together with the arrays: if it stayed true, the next SaveData would write the zeros
    // below over the stored unlocks.
    tablesLoaded = false;
    isLoading = 0;
    isUserFindMap = 0;
    isUserFindAxe = 0;
    isUserFindKey = 0;
    isUserFindAxeDoorKey = 0;
    showAd = false;
    unlockLevel.fill(0);
    unlockMode.fill(0);
}

void Data::Register() {
    // Properties are registered as getter and setter pairs, so access by name goes through the
    // store, while fields point at the variables themselves.
    vk::Registry::Get()
        .Static<Data>("Data")
        .StaticProperty("CurrentLevel", &Data::GetCurrentLevel, &Data::SetCurrentLevel)
        .StaticProperty("SelectedMode", &Data::GetSelectedMode, &Data::SetSelectedMode)
        .StaticProperty("IsFirstTimePlaying", &Data::GetIsFirstTimePlaying,
                        &Data::SetIsFirstTimePlaying)
        .StaticProperty("IsTutorial", &Data::GetIsTutorial, &Data::SetIsTutorial)
        .StaticProperty("IsModeUnlocked", &Data::GetIsModeUnlocked, &Data::SetIsModeUnlocked)
        .StaticProperty("Coins", &Data::GetCoins, &Data::SetCoins)
        .StaticProperty("SFX", &Data::GetSFX, &Data::SetSFX)
        .StaticProperty("Music", &Data::GetMusic, &Data::SetMusic)
        .StaticProperty("SelectedHorse", &Data::GetSelectedHorse, &Data::SetSelectedHorse)
        .StaticProperty("VehicleNumber", &Data::GetVehicleNumber, &Data::SetVehicleNumber)
        .StaticProperty("Percentage_0", &Data::GetPercentage_0, &Data::SetPercentage_0)
        .StaticProperty("Percentage_1", &Data::GetPercentage_1, &Data::SetPercentage_1)
        .StaticProperty("Percentage_2", &Data::GetPercentage_2, &Data::SetPercentage_2)
        .StaticField("isLoading", &Data::isLoading)
        .StaticField("isUserFindMap", &Data::isUserFindMap)
        .StaticField("isUserFindAxe", &Data::isUserFindAxe)
        .StaticField("isUserFindKey", &Data::isUserFindKey)
        .StaticField("isUserFindAxeDoorKey", &Data::isUserFindAxeDoorKey)
        .StaticField("showAd", &Data::showAd)
        .StaticField("unlockLevel", &Data::unlockLevel)
        .StaticField("unlockMode", &Data::unlockMode)
        .StaticMethod("LoadData", &Data::LoadData)
        .StaticMethod("SaveData", &Data::SaveData)
        .ResetStatics(&Data::Reset);
}

}  // namespace game
