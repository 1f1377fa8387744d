#pragma once
// Stands in for the gameplay scene (4) until it is built: shows the level
// that level selection chose (Data CurrentLevel, shown counted from 1 as the
// level buttons are) and a way home to the main menu, 3 s behind the loading
// panel as the gameplay screens go home.

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/ui/graphic.h"

namespace game {

class GameplayPlaceholder : public vk::Component {
public:
    vk::Ref<vk::Text> levelText;
    vk::ObjectRef loadingPanel;
    vk::Ref<vk::AudioSource> buttonSound;

    static void Reflect(vk::TypeBuilder<GameplayPlaceholder>& t);

    void Start() override;

    void OnPressHome();

private:
    // Called by name.
    void LoadMainMenu();
};

}  // namespace game
