/*
 * Unlocks mode 0, stores the mode the player picks and leads on to level selection or back to the
 * main menu. Awake loads the progress that Start then changes and saves; a stored flag tells Start
 * whether to delay the removal of the lock or do it at once. The later steps run through Invoke
 * under the names registered in Reflect, so each string has to match its entry there.
 */
#include "game/screens/mode_selection.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/analytics/g_analytics.h"
#include "game/progress/data.h"
#include "game/screens/scene_table.h"
#include "game/screens/screen_flow.h"

namespace game {

void ModeSelection::Reflect(vk::TypeBuilder<ModeSelection>& t) {
    t.Field("modeSelectionPanel", &ModeSelection::modeSelectionPanel)
        .Field("loadingPanel", &ModeSelection::loadingPanel)
        .Field("loadingAdtext", &ModeSelection::loadingAdtext)
        .Field("loadingtext", &ModeSelection::loadingtext)
        .Field("buttonSound", &ModeSelection::buttonSound)
        .Field("lockedMode", &ModeSelection::lockedMode)
        .Field("myGameMode", &ModeSelection::myGameMode)
        .Method("ModeNumber", &ModeSelection::ModeNumber)
        .Method("OnPressBack", &ModeSelection::OnPressBack)
        .Method("HideLock", &ModeSelection::HideLock)
        .Method("LoadLevelSelection", &ModeSelection::LoadLevelSelection)
        .Method("NowShowTheAd", &ModeSelection::NowShowTheAd)
        .Method("LoadMainMenu", &ModeSelection::LoadMainMenu);
}

void ModeSelection::Awake() {
    Data::LoadData();
}

void ModeSelection::Start() {
    G_Analytics::LogEvent("ModeSelection", "UserInModeSelection", 1);
    ShowTopBannerOverScreen();
    Data::unlockMode[0] = 1;
    Data::SaveData();

    // The first visit shows mode 0 being unlocked (its table entry is 1 by
    // now); later ones find it open, its button as the scene has it.
    const int32_t revealed = Data::GetIsModeUnlocked();
    // A stored value other than 0 or 1 takes neither branch, which leaves lock and button as the
    // scene has them.
    if (revealed == 0) {
        if (!myGameMode.empty() && myGameMode[0])
            if (vk::Button* button = myGameMode[0]->GetComponent<vk::Button>())
                button->SetInteractable(true);
        Invoke("HideLock", 1);
        // Set without waiting for HideLock, so leaving within that second still counts as the
        // first visit, and the next one removes the lock at once.
        Data::SetIsModeUnlocked(1);
    } else if (revealed == 1) {
        HideLock();
    }
}

void ModeSelection::HideLock() {
    if (!lockedMode.empty()) SetActive(lockedMode[0], false);
}

void ModeSelection::ModeNumber(int modeNumber) {
    // Another number keeps the mode chosen before and still moves on.
    if (modeNumber >= 0 && modeNumber <= 2) Data::SetSelectedMode(modeNumber);
    PlayClick(buttonSound);
    // Reports the mode read back from Data, not the argument: a call with 5 after mode 2 was
    // chosen reports 2.
    G_Analytics::LogEvent("ModeSelection", "SelectedMode",
                          static_cast<float>(Data::GetSelectedMode()));
    SetActive(loadingPanel, true);
    ShowCustomBannerOverPanel();
    ShowLoadingText(loadingAdtext, loadingtext);
    Invoke("LoadLevelSelection", 3);
    // Fires before the scene change although it is scheduled after it: 1.5 s into the 3 s wait,
    // with the loading panel already up.
    Invoke("NowShowTheAd", 1.5f);
}

// The ad manager decides what can be shown, offline included.
void ModeSelection::NowShowTheAd() {
    // With no ad manager the request is skipped, and the pending scene change goes on as
    // scheduled.
    if (MobAdsNetwork* ads = GetAds()) ads->ShowInterstitial();
}

void ModeSelection::LoadLevelSelection() {
    GetWorld().LoadScene(kLevelSelectionScene);
}

void ModeSelection::OnPressBack() {
    PlayClick(buttonSound);
    SetActive(loadingPanel, true);
    ShowCustomBannerOverPanel();
    Invoke("LoadMainMenu", 2);
}

void ModeSelection::LoadMainMenu() {
    GetWorld().LoadScene(kMainMenuScene);
}

}  // namespace game
