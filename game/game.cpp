#include "game/game.h"

#include "game/ads/ad_types.h"
#include "game/analytics/analytics_types.h"
#include "game/camera/camera_types.h"
#include "game/gameplay/gameplay_types.h"
#include "game/progress/progress_types.h"
#include "game/screens/screen_types.h"
#include "kits/kit_types.h"
#include "sdk/sdk_types.h"

namespace game {

void RegisterTypes() {
    // The services' components (the consent controller) are referenced from the game's scenes.
    sdk::RegisterSdkTypes();
    // The kits' components (player, touch controls, minimap, waypoints) make up the gameplay scene.
    vk::RegisterKitTypes();
    RegisterScreenTypes();
    RegisterGameplayTypes();
    RegisterCameraTypes();
    RegisterProgressTypes();
    RegisterAnalyticsTypes();
    RegisterAdTypes();
}

std::vector<vk::SceneError> CheckBuildList(const vk::BuildList& list, const std::string& path) {
    std::vector<vk::SceneError> errors;
    if (list.scenes.size() != 5)
        errors.push_back({path, "/scenes",
                          "the game has 5 scenes (splash, main menu, mode selection, level "
                          "selection, gameplay); the list names " +
                              std::to_string(list.scenes.size())});
    if (list.scenes.size() > 1 && list.scenes[1].name != "MainMenu")
        errors.push_back({path, "/scenes/1/name",
                          "scene 1 must be named \"MainMenu\": the game loads it by that name"});
    return errors;
}

}  // namespace game
