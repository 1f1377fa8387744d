#include "engine/core/world.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/player_hud.h"
#include "game/gameplay/ui_manager.h"
#include "game/progress/data.h"
#include "game/screens/scene_table.h"
#include "game/screens/screen_flow.h"

namespace game {

namespace {

// The last level unlocks nothing and has no next one.
constexpr int32_t kLastLevel = 9;

void DestroyGlow(const vk::Ref<vk::ParticleSystem>& glow) {
    if (vk::ParticleSystem* effect = glow.Get())
        effect->GetWorld().Destroy(effect->GetGameObject());
}

}  // namespace

// The time scale is left as it is, and no event is reported. Each call
// repeats every step (a ray can hit over several frames).
void UIManager::LevelWin() {
    SetPlayerFrozen(true);
    SetTouchControlsShown(cf2_Canvas, false);
    const int32_t level = Data::GetCurrentLevel();
    GameManager* manager = GameManager::instance.Get();
    if (level != kLastLevel) {
        // A level outside the table unlocks nothing it could hold.
        const int64_t next = static_cast<int64_t>(level) + 1;
        if (next >= 0 && next < static_cast<int64_t>(Data::unlockLevel.size()))
            Data::unlockLevel[static_cast<size_t>(next)] = 1;
        Data::SaveData();
        // On disk before any panel shows: quitting, or a killed app, keeps it.
        Data::Commit();
    }
    if (manager && level == 0) DestroyGlow(manager->map_GLow);
    if (manager && level == 7) DestroyGlow(manager->gun_Glow);
    if (manager && manager->miniMap && manager->miniMap->IsActiveSelf())
        manager->miniMap->SetActive(false);
    if (level == kLastLevel) SetActive(NextButton, false);
    SetTouchControlsShown(cf2_Canvas, false);
    // Level 1 ends in the key-pick cutscene: its panel comes at once.
    if (level == 1)
        DisplayingWinPanel();
    else
        Invoke("DisplayingWinPanel", 2);
}

void UIManager::DisplayingWinPanel() {
    SetKitHudShown(false);
    SetActive(winPanel, true);
    SetActive(WinParticleCanvas, true);
    PanelBannerSwitch();
}

// Nothing is saved or reported; a repeated call repeats every step.
void UIManager::LevelFail() {
    SetKitHudShown(false);
    SetTouchControlsShown(cf2_Canvas, false);
    SetPlayerFrozen(true);
    SetActive(failPanel, true);
    PanelBannerSwitch();
}

// The time scale is not touched: pressed while paused, the load waits for it.
void UIManager::OnPressNext() {
    SetActive(WinParticleCanvas, false);
    Click();
    Data::SetCurrentLevel(Data::GetCurrentLevel() + 1);
    SetActive(loadingPanel, true);
    ShowLoadingText(loadingADText, loadingText);
    if (MobAdsNetwork* ads = GetAds()) {
        ads->HideBanner();
        ads->ShowCustomBanner();
    }
    Invoke("LoadNextLevel", 3);
}

void UIManager::LoadNextLevel() {
    GetWorld().LoadScene(kGameplayScene);
}

void UIManager::OnPressRestart() {
    SetActive(WinParticleCanvas, false);
    Click();
    GetWorld().GetClock().SetTimeScale(1);
    SetActive(loadingPanel, true);
    ShowLoadingText(loadingADText, loadingText);
    StartRoutine(LoadSceneAsyncronously(kGameplayScene));
}

void UIManager::OnPressHome() {
    SetActive(WinParticleCanvas, false);
    Click();
    GetWorld().GetClock().SetTimeScale(1);
    SetActive(loadingPanel, true);
    ShowLoadingText(loadingADText, loadingText);
    StartRoutine(LoadSceneAsyncronously(kMainMenuScene));
    if (MobAdsNetwork* ads = GetAds()) {
        ads->HideBanner();
        ads->ShowCustomBanner();
    }
}

// `level` is a scene index. Online at the start, the main menu is asked for
// an interstitial on arrival; the wait is scaled time.
vk::Routine UIManager::LoadSceneAsyncronously(int level) {
    const bool online = IsOnline();
    SetActive(loadingADText, online);
    SetActive(loadingText, !online);
    co_await vk::WaitForSeconds{3};
    if (online) Data::showAd = true;
    GetWorld().LoadScene(level);
}

}  // namespace game
