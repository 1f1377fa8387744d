#pragma once
// The main menu (scene 1): play, the settings panel with the sound and music
// switches, the privacy notice, the rate-us question, the reward-coins button
// with its confirmation and the offline message. It moves the top banner to
// the top-right corner on every start, shows an interstitial first when
// gameplay asked for one (Data showAd), and waits for the privacy notice to
// be accepted on a first run.
//
// The scene opens with the privacy notice up and the menu panel hidden: a
// first run keeps them so until the notice is accepted; every later start
// puts the notice away and shows the menu itself.

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"

namespace game {

class MainMenuManager : public vk::Component {
public:
    // The menu of the scene last made; empty once it is gone.
    static vk::Ref<MainMenuManager> instance;

    vk::ObjectRef mainMenuPanel;
    vk::ObjectRef privacyPolicyPanel;
    vk::ObjectRef settingPanel;
    vk::ObjectRef loadingPanel;
    // Covers the menu for 0.4 s before an interstitial.
    vk::ObjectRef adLoadingPanel;
    vk::ObjectRef RateUSPanel;
    vk::ObjectRef noInternetPanel;
    // The switches: each pair shows the state the sound or music is in, and
    // pressing the one on screen turns that state over.
    vk::ObjectRef soundOn;
    vk::ObjectRef soundOff;
    vk::ObjectRef musicOn;
    vk::ObjectRef musicOff;
    vk::Ref<vk::AudioSource> buttonSound;
    // Not played: the menu's music is the holder's (BGMLoop).
    vk::Ref<vk::AudioSource> MainMenuMusic;
    // Where "visit site" takes the player.
    std::string privacyPolicyUrl;

    static void Reflect(vk::TypeBuilder<MainMenuManager>& t);

    void Awake() override;
    void Start() override;

    void OnPressPlay();
    void OnPressNoInternetCross();
    void OnPressPrivacy();
    void OnPressRateUS();
    void OnPressSetting();
    void OnPressSettingClose();
    void OnPressAccept();
    void OnPressVisitSite();
    void OnPressPrivacyPolicyClose();
    void OnPressRateUSYes();
    void OnPressRateUSNo();
    void OnPressRateUSClose();
    void OnPressRewardCoins();
    void OnPressConfirmationYes();
    void OnPressConfirmationNO();
    // Named by the state each switch object shows: OnPressSoundON turns sound off.
    void OnPressSoundON();
    void OnPressSoundOFF();
    void OnPressMusicON();
    void OnPressMusicOFF();

private:
    // Called by name 3 s after play: mode selection.
    void LoadTheScene();
    vk::Routine _StartAdPlay();
};

}  // namespace game
