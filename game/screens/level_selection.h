#pragma once
// Level selection (scene 3): ten level buttons, those of unlocked levels
// pressable and the others disabled under a lock, in a list that animates in
// and settles after 2 s. Choosing a level stores it as the level to play,
// reports it, ends the menu music at once and loads gameplay after 3 s; back
// returns to mode selection after 3 s.

#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/ui/button.h"

namespace game {

class LevelSelection : public vk::Component {
public:
    vk::ObjectRef loadingPanel;
    // Entry i for level i.
    std::vector<vk::Ref<vk::Button>> myAllLevels;
    std::vector<vk::ObjectRef> lockedLevel;
    vk::ObjectRef loadingtext;
    vk::ObjectRef loadingAdtext;
    vk::Ref<vk::AudioSource> buttonSound;
    vk::Ref<vk::Animator> contentAnimator;

    static void Reflect(vk::TypeBuilder<LevelSelection>& t);

    void Awake() override;
    void Start() override;

    void LevelNumber(int levelNumber);
    void OnPressBack();

private:
    // Called by name.
    void OffContentAnimator();
    void LoadGameplay();
    void LoadModeSelection();
};

}  // namespace game
