#include "game/gameplay/game_manager.h"

namespace game {

void GameManager::AttachHooks() {}
void GameManager::OnItemPickedUp(vk::GameObject& /*item*/) {}
void GameManager::OnInventoryItemDropped(vk::GameObject& /*item*/) {}
void GameManager::OnKeyDoorUnlocked(vk::KeyDoor& /*door*/) {}
void GameManager::OnKeyDoorRefused(vk::KeyDoor& /*door*/) {}
vk::LockedDoorAnswer GameManager::OnLockedDoorActivated(vk::SwingingDoor& /*door*/) {
    return vk::LockedDoorAnswer::kHandBack;
}
void GameManager::OnDoorOpening(vk::SwingingDoor& /*door*/) {}
void GameManager::OnReticleActivated() {}
void GameManager::OnReticleDeactivated() {}
void GameManager::OnInventoryUse() {}
void GameManager::OnMinimapSizeToggled(bool /*fullScreen*/) {}

}  // namespace game
