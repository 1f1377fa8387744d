/*
 * Runs the gameplay HUD from scene start through the task panel, pause and resume. Awake publishes
 * the instance that other gameplay code reaches; Start then reads the stored level and settings to
 * choose the music, the opening ad and the task sentence. The panel methods work in pairs,
 * OpenTask with TaskOk and OnPressPause with Resume, and the closing half brings back what the
 * opening half hid. The task pair freezes the player, while the pause pair stops the clock. Both
 * swap the banners as their last step.
 */
#include "game/gameplay/ui_manager.h"

#include <string_view>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/player_hud.h"
#include "game/progress/data.h"
#include "game/screens/screen_flow.h"

namespace game {

vk::Ref<UIManager> UIManager::instance;

void UIManager::Reflect(vk::TypeBuilder<UIManager>& t) {
    // Names here are plain strings: the Invoke calls for DisplayingWinPanel and LoadNextLevel must
    // match their Method entries, so rename both sides together.
    t.StaticField("instance", &UIManager::instance)
        .ResetStatics([] { instance = nullptr; })
        .Field("useButton", &UIManager::useButton)
        .Field("interactButton", &UIManager::interactButton)
        .Field("mapButton", &UIManager::mapButton)
        .Field("throwButton", &UIManager::throwButton)
        .Field("shotButton", &UIManager::shotButton)
        .Field("NextButton", &UIManager::NextButton)
        .Field("loadingText", &UIManager::loadingText)
        .Field("loadingADText", &UIManager::loadingADText)
        .Field("levelTaskText", &UIManager::levelTaskText)
        .Field("cf2_Canvas", &UIManager::cf2_Canvas)
        .Field("winPanel", &UIManager::winPanel)
        .Field("failPanel", &UIManager::failPanel)
        .Field("gameplayPanel", &UIManager::gameplayPanel)
        .Field("taskPanel", &UIManager::taskPanel)
        .Field("pausePanel", &UIManager::pausePanel)
        .Field("loadingPanel", &UIManager::loadingPanel)
        .Field("WinParticleCanvas", &UIManager::WinParticleCanvas)
        .Field("uiButton", &UIManager::uiButton)
        .Field("gameplayMusic", &UIManager::gameplayMusic)
        .Field("buttonSound", &UIManager::buttonSound)
        .Field("isLevelWin", &UIManager::isLevelWin)
        // Every scene reference.
        .Required("useButton")
        .Required("interactButton")
        .Required("mapButton")
        .Required("throwButton")
        .Required("shotButton")
        .Required("NextButton")
        .Required("loadingText")
        .Required("loadingADText")
        .Required("levelTaskText")
        .Required("cf2_Canvas")
        .Required("winPanel")
        .Required("failPanel")
        .Required("gameplayPanel")
        .Required("taskPanel")
        .Required("pausePanel")
        .Required("loadingPanel")
        .Required("WinParticleCanvas")
        .Required("uiButton")
        .Required("gameplayMusic")
        .Required("buttonSound")
        .Method("OpenTask", &UIManager::OpenTask)
        .Method("TaskOk", &UIManager::TaskOk)
        .Method("OnPressPause", &UIManager::OnPressPause)
        .Method("Resume", &UIManager::Resume)
        .Method("KidnappingCutsceneOff", &UIManager::KidnappingCutsceneOff)
        .Method("LevelWin", &UIManager::LevelWin)
        .Method("LevelFail", &UIManager::LevelFail)
        .Method("OnPressNext", &UIManager::OnPressNext)
        .Method("OnPressRestart", &UIManager::OnPressRestart)
        .Method("OnPressHome", &UIManager::OnPressHome)
        .Method("DisplayingWinPanel", &UIManager::DisplayingWinPanel)
        .Method("LoadNextLevel", &UIManager::LoadNextLevel);
}

void UIManager::Awake() {
    instance = this;
}

namespace {

// The task sentence of each level, 0 to 9.
constexpr std::string_view kTaskSentences[] = {
    "The kidnapper dropped a map along the way. Go and search for the map by following footsteps.",
    "Go to the store room, pick up stick and go to the joker home to get key.",
    "Pick up door key, locate Joker's home, and unlock the door.",
    "Find the bed room key in kitchen and open the door.",
    "You have to kill guard with an axe so go and pick axe.",
    "Find the kid in cage room and beaware from guards of prison.",
    "kill the guard with an axe. You have to go near to the guard to kill him.",
    "Joker know you killed the guard. be careful and find the electric gun placed in bed room.",
    "Finally, time has come. Kill the joker with an electric gun.",
    "Joker is trapped in Delirious, and you have the opportunity to rescue your friend from jail.",
};

}  // namespace

void UIManager::Start() {
    // GetAds can return null, so each ad call is guarded and the level starts the same way without
    // ads.
    if (MobAdsNetwork* ads = GetAds()) ads->HideCustomBanner();
    // 0 means on, so a player who never touched the setting hears the music.
    if (Data::GetMusic() == 0 && gameplayMusic) gameplayMusic->Play();
    // The routine suspends at its wait, so the level setup below is not held up by the ad.
    // Offline, no loading panel appears here.
    if (IsOnline()) StartRoutine(_StartAdPlay());

    const int32_t level = Data::GetCurrentLevel();
    GameManager* manager = GameManager::instance.Get();
    if (level == 0) {
        SetActive(useButton, false);
        if (manager) SetActive(manager->map_Item, true);
    } else if (level == 6 && manager && manager->axe_Item) {
        SetActive(manager->axe_Item, true);
    }
    // A level outside the list keeps the scene's text.
    if (level >= 0 && level < static_cast<int32_t>(std::size(kTaskSentences)) && levelTaskText)
        levelTaskText->text = std::string(kTaskSentences[static_cast<size_t>(level)]);
}

// The opening interstitial, behind the loading panel. Scaled time: a pause holds it.
vk::Routine UIManager::_StartAdPlay() {
    // The panel goes up before the wait, so it already covers the game when the ad is asked for
    // 0.4 s later.
    SetActive(loadingPanel, true);
    SetActive(loadingADText, true);
    co_await vk::WaitForSeconds{0.4};
    // The ads object is fetched after the wait, so no pointer to it is held across the suspension.
    if (MobAdsNetwork* ads = GetAds()) ads->ShowInterstitial();
    // The ad label stays on, under the panel, for the next time the panel shows.
    SetActive(loadingPanel, false);
}

// By name, ordinal: another object of the same name stays too.
void UIManager::OnSelectiveButton(const vk::ObjectRef& button) {
    // A null button gives an empty name, which hides every element that has a name.
    const std::string name = button ? button->GetName() : std::string();
    for (const vk::ObjectRef& element : uiButton)
        if (element) element->SetActive(element->GetName() == name);
}

void UIManager::OffSelectiveButton(const vk::ObjectRef& /*button*/) {
    // The argument is ignored and the whole list is shown, so in level 0 a use button listed here
    // comes back although Start hid it.
    for (const vk::ObjectRef& element : uiButton) SetActive(element, true);
}

// Time keeps running behind the task panel; only the player stands.
void UIManager::OpenTask() {
    Click();
    SetPlayerFrozen(true);
    SetKitHudShown(false);
    SetActive(taskPanel, true);
    SetTouchControlsShown(cf2_Canvas, false);
    PanelBannerSwitch();
}

void UIManager::TaskOk() {
    Click();
    SetPlayerFrozen(false);
    // OpenTask does not turn mouse look off; this and the camera switch below matter only when
    // something else did.
    EnableMouseLook();
    SetKitHudShown(true);
    SetActive(taskPanel, false);
    SetTouchControlsShown(cf2_Canvas, true);
    GameManager* manager = GameManager::instance.Get();
    if (manager && manager->myMainCamera)
        if (vk::Camera* camera = manager->myMainCamera->GetComponent<vk::Camera>())
            camera->SetEnabled(true);
    SetKitHudShown(true);
    PlayBannerSwitch();
}

void UIManager::OnPressPause() {
    SetKitHudShown(false);
    Click();
    // Scaled waits stop too: a win panel still two seconds away by Invoke stays due until the
    // scale is back at 1.
    GetWorld().GetClock().SetTimeScale(0);
    SetActive(pausePanel, true);
    // The level music stops with the global audio pause from now on.
    if (gameplayMusic) gameplayMusic->ignoreListenerPause = false;
    SetTouchControlsShown(cf2_Canvas, false);
    // Asked for once the clock is stopped and the panel is up, so the game does not run on behind
    // the ad.
    if (MobAdsNetwork* ads = GetAds()) ads->ShowVantroInterstitial();
    PanelBannerSwitch();
}

void UIManager::Resume() {
    EnableMouseLook();
    SetKitHudShown(true);
    Click();
    // Sets 1, not whatever scale was in force before the pause.
    GetWorld().GetClock().SetTimeScale(1);
    SetActive(pausePanel, false);
    // Reverses OnPressPause: from here the music plays on through a global audio pause.
    if (gameplayMusic) gameplayMusic->ignoreListenerPause = true;
    SetTouchControlsShown(cf2_Canvas, true);
    PlayBannerSwitch();
}

void UIManager::KidnappingCutsceneOff() {
    if (GameManager* manager = GameManager::instance.Get())
        SetActive(manager->kidKidnapCutscene, false);
    EnableMouseLook();
    // Unlike PlayBannerSwitch, this shows the top banner without requesting a new one and leaves
    // the custom banner's position alone.
    if (MobAdsNetwork* ads = GetAds()) {
        ads->ShowBanner();
        ads->HideCustomBanner();
    }
}

// The custom banner at the top-left over the panel; the top banner reloads
// but stays hidden, as it was asked to be when its load completes.
void UIManager::PanelBannerSwitch() {
    if (MobAdsNetwork* ads = GetAds()) {
        ads->_customBannerPosition = sdk::AdPosition::TopLeft;
        ads->RequestBanner();
        ads->ShowCustomBanner();
        // The hide follows the request, so hidden is the last thing asked of the top banner.
        ads->HideBanner();
    }
}

void UIManager::PlayBannerSwitch() {
    if (MobAdsNetwork* ads = GetAds()) {
        // The position is set even though the custom banner is being hidden; OnPressNext and
        // OnPressHome show that banner without setting one.
        ads->_customBannerPosition = sdk::AdPosition::TopLeft;
        ads->RequestBanner();
        ads->HideCustomBanner();
        ads->ShowBanner();
    }
}

void UIManager::Click() {
    PlayClick(buttonSound);
}

}  // namespace game
