#include "game/screens/main_menu_manager.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "game/analytics/g_analytics.h"
#include "game/progress/data.h"
#include "game/screens/bgm_loop.h"
#include "game/screens/scene_table.h"
#include "game/screens/screen_flow.h"

namespace game {
namespace {

// The enum's name as scene files write it ("TopRight").
std::string GetPositionName(sdk::AdPosition position) {
    const vk::EnumInfo* info = vk::Registry::Get().FindEnum(typeid(sdk::AdPosition));
    const std::string* name = info ? info->FindName(static_cast<int64_t>(position)) : nullptr;
    return name ? *name : std::to_string(static_cast<int>(position));
}

void PlayMusic() {
    if (BGMLoop::BGM) BGMLoop::BGM->Play();
}

}  // namespace

vk::Ref<MainMenuManager> MainMenuManager::instance;

void MainMenuManager::Reflect(vk::TypeBuilder<MainMenuManager>& t) {
    t.Field("mainMenuPanel", &MainMenuManager::mainMenuPanel)
        .Field("privacyPolicyPanel", &MainMenuManager::privacyPolicyPanel)
        .Field("settingPanel", &MainMenuManager::settingPanel)
        .Field("loadingPanel", &MainMenuManager::loadingPanel)
        .Field("adLoadingPanel", &MainMenuManager::adLoadingPanel)
        .Field("RateUSPanel", &MainMenuManager::RateUSPanel)
        .Field("noInternetPanel", &MainMenuManager::noInternetPanel)
        .Field("soundOn", &MainMenuManager::soundOn)
        .Field("soundOff", &MainMenuManager::soundOff)
        .Field("musicOn", &MainMenuManager::musicOn)
        .Field("musicOff", &MainMenuManager::musicOff)
        .Field("buttonSound", &MainMenuManager::buttonSound)
        .Field("MainMenuMusic", &MainMenuManager::MainMenuMusic)
        .Field("privacyPolicyUrl", &MainMenuManager::privacyPolicyUrl)
        .StaticField("instance", &MainMenuManager::instance)
        .ResetStatics([] { instance = nullptr; })
        .Method("OnPressPlay", &MainMenuManager::OnPressPlay)
        .Method("OnPressNoInternetCross", &MainMenuManager::OnPressNoInternetCross)
        .Method("OnPressPrivacy", &MainMenuManager::OnPressPrivacy)
        .Method("OnPressRateUS", &MainMenuManager::OnPressRateUS)
        .Method("OnPressSetting", &MainMenuManager::OnPressSetting)
        .Method("OnPressSettingClose", &MainMenuManager::OnPressSettingClose)
        .Method("OnPressAccept", &MainMenuManager::OnPressAccept)
        .Method("OnPressVisitSite", &MainMenuManager::OnPressVisitSite)
        .Method("OnPressPrivacyPolicyClose", &MainMenuManager::OnPressPrivacyPolicyClose)
        .Method("OnPressRateUSYes", &MainMenuManager::OnPressRateUSYes)
        .Method("OnPressRateUSNo", &MainMenuManager::OnPressRateUSNo)
        .Method("OnPressRateUSClose", &MainMenuManager::OnPressRateUSClose)
        .Method("OnPressRewardCoins", &MainMenuManager::OnPressRewardCoins)
        .Method("OnPressConfirmationYes", &MainMenuManager::OnPressConfirmationYes)
        .Method("OnPressConfirmationNO", &MainMenuManager::OnPressConfirmationNO)
        .Method("OnPressSoundON", &MainMenuManager::OnPressSoundON)
        .Method("OnPressSoundOFF", &MainMenuManager::OnPressSoundOFF)
        .Method("OnPressMusicON", &MainMenuManager::OnPressMusicON)
        .Method("OnPressMusicOFF", &MainMenuManager::OnPressMusicOFF)
        .Method("LoadTheScene", &MainMenuManager::LoadTheScene);
}

void MainMenuManager::Awake() {
    instance = this;
}

void MainMenuManager::Start() {
    // Gameplay may have left the game paused; the menu always runs.
    vk::Audio::SetPaused(false);
    G_Analytics::LogEvent("MainMenu", "UserInMainMenu", 0);
    GetWorld().GetClock().SetTimeScale(1);

    if (MobAdsNetwork* ads = GetAds()) {
        ads->_bannerPosition = sdk::AdPosition::TopRight;
        vk::Log::Info("game", "MobAdsNetwork.instance._bannerPosition = " +
                                  GetPositionName(ads->_bannerPosition));
        ads->RequestBanner();
        ads->HideCustomBanner();
        ads->ShowBanner();
    }

    // Other stored values leave the switch objects as the scene has them.
    const int32_t music = Data::GetMusic();
    if (music == 0) {
        PlayMusic();
        SetActive(musicOn, true);
        SetActive(musicOff, false);
    } else if (music == 1) {
        SetActive(musicOn, false);
        SetActive(musicOff, true);
    }
    const int32_t sfx = Data::GetSFX();
    if (sfx == 0) {
        SetActive(soundOn, true);
        SetActive(soundOff, false);
    } else if (sfx == 1) {
        SetActive(soundOn, false);
        SetActive(soundOff, true);
    }

    // A player who has accepted the notice does not meet it again: it is put
    // away as the accept button does, and the menu (or an interstitial first)
    // follows. On a first run the notice stays up and the menu waits for it.
    if (Data::GetIsFirstTimePlaying() == 1) {
        SetActive(privacyPolicyPanel, false);
        vk::Log::Info("game", std::string("Data.ShowAd = ") + (Data::showAd ? "True" : "False"));
        if (Data::showAd)
            StartRoutine(_StartAdPlay());
        else
            SetActive(mainMenuPanel, true);
    }
}

vk::Routine MainMenuManager::_StartAdPlay() {
    SetActive(adLoadingPanel, true);
    co_await vk::WaitForSeconds{0.4};
    if (MobAdsNetwork* ads = GetAds()) ads->ShowInterstitial();
    SetActive(adLoadingPanel, false);
    SetActive(mainMenuPanel, true);
}

void MainMenuManager::OnPressPlay() {
    PlayClick(buttonSound);
    SetActive(loadingPanel, true);
    ShowCustomBannerOverPanel();
    Invoke("LoadTheScene", 3);
}

void MainMenuManager::LoadTheScene() {
    GetWorld().LoadScene(kModeSelectionScene);
}

void MainMenuManager::OnPressSetting() {
    PlayClick(buttonSound);
    SetActive(settingPanel, true);
    ShowCustomBannerOverPanel();
}

void MainMenuManager::OnPressSettingClose() {
    PlayClick(buttonSound);
    SetActive(settingPanel, false);
    // The custom banner goes first here, as at the menu's start; the other
    // ways back to the menu show the top banner first.
    if (MobAdsNetwork* ads = GetAds()) {
        ads->HideCustomBanner();
        ads->ShowBanner();
    }
}

void MainMenuManager::OnPressPrivacy() {
    PlayClick(buttonSound);
    SetActive(privacyPolicyPanel, true);
    ShowCustomBannerOverPanel();
}

void MainMenuManager::OnPressAccept() {
    PlayClick(buttonSound);
    SetActive(privacyPolicyPanel, false);
    SetActive(mainMenuPanel, true);
    ShowTopBannerOverScreen();
    if (Data::GetIsFirstTimePlaying() == 0) Data::SetIsFirstTimePlaying(1);
}

// The custom banner stays: the player is on the way to the browser.
void MainMenuManager::OnPressVisitSite() {
    PlayClick(buttonSound);
    SetActive(privacyPolicyPanel, false);
    vk::App::Get().GetPlatform().OpenURL(privacyPolicyUrl);
}

void MainMenuManager::OnPressPrivacyPolicyClose() {
    PlayClick(buttonSound);
    SetActive(privacyPolicyPanel, false);
    ShowTopBannerOverScreen();
}

void MainMenuManager::OnPressRateUS() {
    PlayClick(buttonSound);
    SetActive(RateUSPanel, true);
    ShowCustomBannerOverPanel();
}

// The custom banner stays: the player is on the way to the store.
void MainMenuManager::OnPressRateUSYes() {
    if (MobAdsNetwork* ads = GetAds()) ads->RateUs();
    PlayClick(buttonSound);
    SetActive(RateUSPanel, false);
}

void MainMenuManager::OnPressRateUSNo() {
    PlayClick(buttonSound);
    SetActive(RateUSPanel, false);
    ShowTopBannerOverScreen();
}

void MainMenuManager::OnPressRateUSClose() {
    PlayClick(buttonSound);
    SetActive(RateUSPanel, false);
    ShowTopBannerOverScreen();
}

void MainMenuManager::OnPressNoInternetCross() {
    PlayClick(buttonSound);
    SetActive(noInternetPanel, false);
}

// The confirmation dialog itself is the scene's: its buttons bring it up and
// put it away. No ad is asked for and no coins change hands.
void MainMenuManager::OnPressRewardCoins() {
    PlayClick(buttonSound);
}

void MainMenuManager::OnPressConfirmationYes() {
    PlayClick(buttonSound);
    if (!IsOnline()) {
        SetActive(noInternetPanel, true);
        vk::Log::Info("game", "Error. Check internet connection!");
    }
}

void MainMenuManager::OnPressConfirmationNO() {
    PlayClick(buttonSound);
}

// The switches store the new value before they click, so the click follows
// it: turning sound off is silent, turning it on is heard.
void MainMenuManager::OnPressSoundON() {
    SetActive(soundOn, false);
    SetActive(soundOff, true);
    Data::SetSFX(1);
    PlayClick(buttonSound);
}

void MainMenuManager::OnPressSoundOFF() {
    SetActive(soundOn, true);
    SetActive(soundOff, false);
    Data::SetSFX(0);
    PlayClick(buttonSound);
}

void MainMenuManager::OnPressMusicON() {
    SetActive(musicOn, false);
    SetActive(musicOff, true);
    if (BGMLoop::BGM) BGMLoop::BGM->Pause();
    Data::SetMusic(1);
    PlayClick(buttonSound);
}

void MainMenuManager::OnPressMusicOFF() {
    SetActive(musicOn, true);
    SetActive(musicOff, false);
    PlayMusic();
    Data::SetMusic(0);
    PlayClick(buttonSound);
}

}  // namespace game
