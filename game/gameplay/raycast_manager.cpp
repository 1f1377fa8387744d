#include "game/gameplay/raycast_manager.h"

namespace game {

void RaycastManager::Reflect(vk::TypeBuilder<RaycastManager>& t) {
    t.Field("maxDistanceForGun", &RaycastManager::maxDistanceForGun)
        .Field("maxDistanceForAxe", &RaycastManager::maxDistanceForAxe);
}

void RaycastManager::Update() {}

}  // namespace game
