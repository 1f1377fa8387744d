/*
 * Opens the level list from the stored unlock table and leads on to gameplay or back to mode
 * selection. Awake loads the table; Start forces level 0 open, saves, and applies the table to
 * locks and buttons. The two press handlers raise the loading panel and schedule the scene change.
 * Delayed calls go by the method names registered in Reflect, so renaming a method means changing
 * its string in both places.
 */
#include "game/screens/level_selection.h"

#include "engine/core/world.h"
#include "game/analytics/g_analytics.h"
#include "game/progress/data.h"
#include "game/screens/bgm_loop.h"
#include "game/screens/scene_table.h"
#include "game/screens/screen_flow.h"

namespace game {

void LevelSelection::Reflect(vk::TypeBuilder<LevelSelection>& t) {
    t.Field("loadingPanel", &LevelSelection::loadingPanel)
        .Field("myAllLevels", &LevelSelection::myAllLevels)
        .Field("lockedLevel", &LevelSelection::lockedLevel)
        .Field("loadingtext", &LevelSelection::loadingtext)
        .Field("loadingAdtext", &LevelSelection::loadingAdtext)
        .Field("buttonSound", &LevelSelection::buttonSound)
        .Field("contentAnimator", &LevelSelection::contentAnimator)
        .Method("LevelNumber", &LevelSelection::LevelNumber)
        .Method("OnPressBack", &LevelSelection::OnPressBack)
        .Method("OffContentAnimator", &LevelSelection::OffContentAnimator)
        .Method("LoadGameplay", &LevelSelection::LoadGameplay)
        .Method("LoadModeSelection", &LevelSelection::LoadModeSelection);
}

void LevelSelection::Awake() {
    Data::LoadData();
}

void LevelSelection::Start() {
    G_Analytics::LogEvent("LevelSelection", "UserInLevelSelection", 2);
    ShowTopBannerOverScreen();
    // Comes after the load in Awake, which could otherwise overwrite it, and before the loop
    // below, so that level 0 is open even with nothing saved.
    Data::unlockLevel[0] = 1;
    Data::SaveData();

    // Only a stored 1 unlocks; a scene with fewer buttons or locks than
    // levels leaves the missing ones out.
    for (size_t level = 0; level < Data::unlockLevel.size(); ++level) {
        const bool unlocked = Data::unlockLevel[level] == 1;
        // Lock and button are checked apart: with 10 levels, 10 buttons and 8 locks, levels 8 and
        // 9 still get their buttons set.
        if (level < lockedLevel.size()) SetActive(lockedLevel[level], !unlocked);
        if (level < myAllLevels.size() && myAllLevels[level])
            myAllLevels[level]->SetInteractable(unlocked);
    }
    Invoke("OffContentAnimator", 2);
}

void LevelSelection::OffContentAnimator() {
    if (contentAnimator) contentAnimator->SetEnabled(false);
}

void LevelSelection::LevelNumber(int levelNumber) {
    PlayClick(buttonSound);
    // Stored before the event, which reads the level back from Data.
    Data::SetCurrentLevel(levelNumber);
    G_Analytics::LogEvent("LevelSelection", "SelectedLevel",
                          static_cast<float>(Data::GetCurrentLevel()));
    SetActive(loadingPanel, true);
    // Offline there is no ad to make room for: the banners stay as they are.
    ShowLoadingText(loadingAdtext, loadingtext);
    if (IsOnline()) ShowCustomBannerOverPanel();
    // The menu music ends here; gameplay plays its own.
    if (BGMLoop::BGM) GetWorld().Destroy(BGMLoop::BGM->GetGameObject());
    Invoke("LoadGameplay", 3);
}

void LevelSelection::LoadGameplay() {
    GetWorld().LoadScene(kGameplayScene);
}

void LevelSelection::OnPressBack() {
    PlayClick(buttonSound);
    SetActive(loadingPanel, true);
    // Unlike LevelNumber, going back asks for the custom banner without checking the connection.
    ShowCustomBannerOverPanel();
    Invoke("LoadModeSelection", 3);
}

void LevelSelection::LoadModeSelection() {
    GetWorld().LoadScene(kModeSelectionScene);
}

}  // namespace game
