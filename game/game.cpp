#include "game/game.h"

#include "engine/core/reflection.h"
#include "game/screens/scene_placeholder.h"

namespace game {

void RegisterTypes() { vk::Registry::Get().Register<ScenePlaceholder>("ScenePlaceholder"); }

std::vector<vk::SceneEntry> GetBuildList() {
    static const char* const kScenes[] = {"Splash", "MainMenu", "ModeSelection", "LevelSelection", "Gameplay"};
    std::vector<vk::SceneEntry> scenes;
    for (const char* name : kScenes) {
        scenes.push_back({name, {}, [name](vk::World& world) {
                              vk::GameObject& root = world.CreateObject(name);
                              root.AddComponent<ScenePlaceholder>().screen = name;
                          }});
    }
    return scenes;
}

}  // namespace game
