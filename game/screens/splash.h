#pragma once
// The first screen: a loading panel while the analytics service starts, then
// the main menu after 3 s. The privacy notice on it can be accepted (the
// main menu then follows 2 s later, or sooner when the 3 s run out first),
// and the play button skips the wait.

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"

namespace game {

class Splash : public vk::Component {
public:
    vk::ObjectRef privacyPolicyPanel;  // the privacy notice with its buttons
    vk::ObjectRef loadingPanel;        // covers the screen
    vk::Ref<vk::AudioSource> buttonSound;
    // Where "visit site" takes the player.
    std::string privacyPolicyUrl;

    static void Reflect(vk::TypeBuilder<Splash>& t);

    void Start() override;

    void OnPressAccept();
    void OnPressVisitSite();
    void OnPressPlay();
    // Called by name, 3 s after the start or 2 s after an accept.
    void LoadNextScene();

private:
    void PlayClick();
};

}  // namespace game
