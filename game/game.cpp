#include "game/game.h"

#include "engine/core/reflection.h"
#include "game/ads/mob_ads_network.h"
#include "game/analytics/g_analytics.h"
#include "game/camera/camera_types.h"
#include "game/progress/data.h"
#include "game/progress/save_player_position.h"
#include "game/screens/bgm_loop.h"
#include "game/screens/gameplay_placeholder.h"
#include "game/screens/level_selection.h"
#include "game/screens/main_menu_manager.h"
#include "game/screens/mode_selection.h"
#include "game/screens/scale_animation.h"
#include "game/screens/scene_placeholder.h"
#include "game/screens/slide_in.h"
#include "game/screens/splash.h"
#include "sdk/services.h"

namespace game {

void RegisterTypes() {
    // The services' components (the consent controller) are referenced from the game's scenes.
    sdk::RegisterTypes();
    vk::Registry::Get().Register<ScenePlaceholder>("ScenePlaceholder");
    RegisterCameraTypes();
    // Progress, analytics and the splash screen.
    Data::Register();
    G_Analytics::Register();
    vk::Registry::Get().Register<SavePlayerPosition>("SavePlayerPosition");
    vk::Registry::Get().Register<Splash>("Splash");
    vk::Registry::Get().Register<MobAdsNetwork>("MobAdsNetwork");
    // The menus, their music holder and their animations; a stand-in for gameplay.
    vk::Registry::Get().Register<MainMenuManager>("MainMenuManager");
    vk::Registry::Get().Register<ModeSelection>("ModeSelection");
    vk::Registry::Get().Register<LevelSelection>("LevelSelection");
    vk::Registry::Get().Register<BGMLoop>("BGMLoop");
    vk::Registry::Get().Register<ScaleAnimation>("ScaleAnimation");
    vk::Registry::Get().Register<SlideIn>("SlideIn");
    vk::Registry::Get().Register<GameplayPlaceholder>("GameplayPlaceholder");
}

std::vector<vk::SceneError> CheckBuildList(const vk::BuildList& list, const std::string& path) {
    std::vector<vk::SceneError> errors;
    if (list.scenes.size() != 5)
        errors.push_back({path, "/scenes", "the game has 5 scenes (splash, main menu, mode selection, level "
                                           "selection, gameplay); the list names " +
                                               std::to_string(list.scenes.size())});
    if (list.scenes.size() > 1 && list.scenes[1].name != "MainMenu")
        errors.push_back({path, "/scenes/1/name", "scene 1 must be named \"MainMenu\": the game loads it by that name"});
    return errors;
}

}  // namespace game
