#include "game/screens/bgm_loop.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace game {

vk::Ref<vk::AudioSource> BGMLoop::BGM;

void BGMLoop::Reflect(vk::TypeBuilder<BGMLoop>& t) {
    t.StaticField("BGM", &BGMLoop::BGM).ResetStatics([] { BGM = nullptr; });
}

void BGMLoop::Awake() {
    if (!BGM) BGM = GetGameObject().GetComponent<vk::AudioSource>();
    // Objects are found in the order they were made, so the second one is the
    // newcomer and the holder that BGM refers to stays.
    std::vector<vk::GameObject*> holders = GetWorld().FindObjectsWithTag("BGMLoop");
    if (holders.size() > 1) GetWorld().Destroy(*holders[1]);
    GetWorld().DontDestroyOnLoad(GetGameObject());
}

}  // namespace game
