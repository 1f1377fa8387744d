#pragma once
// Mode selection (scene 2): three mode buttons, each with a lock overlay.
// Mode 0 is unlocked here; on the first visit its lock stays up for 1 s
// before it goes. Choosing a mode stores and reports it, asks for an
// interstitial 1.5 s later and moves on to level selection after 3 s; back
// returns to the main menu after 2 s. Nothing else reads the chosen mode,
// and nothing unlocks modes 1 and 2: they stay as the scene shows them.

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"

namespace game {

class ModeSelection : public vk::Component {
public:
    vk::ObjectRef modeSelectionPanel;
    vk::ObjectRef loadingPanel;
    vk::ObjectRef loadingAdtext;
    vk::ObjectRef loadingtext;
    vk::Ref<vk::AudioSource> buttonSound;
    // One entry a mode; only entry 0 is used: its lock, and the object with its button.
    std::vector<vk::ObjectRef> lockedMode;
    std::vector<vk::ObjectRef> myGameMode;

    static void Reflect(vk::TypeBuilder<ModeSelection>& t);

    void Awake() override;
    void Start() override;

    void ModeNumber(int modeNumber);
    void OnPressBack();

private:
    // Called by name.
    void HideLock();
    void LoadLevelSelection();
    void NowShowTheAd();
    void LoadMainMenu();
};

}  // namespace game
