#include "game/gameplay/game_manager.h"

namespace game {

void GameManager::SetGuardRun() {}
void GameManager::SetGuardWalk() {}
void GameManager::OnPressMapUse() {}
void GameManager::OnPressThrowAxe() {}
void GameManager::OffRaycastForAxe() {}
void GameManager::OnPressShot() {}
void GameManager::OffParticles() {}
void GameManager::GuardCutscenOff() {}
void GameManager::StartKeyPickCutscene() {}
void GameManager::StartTheEscapingCutscene() {}
void GameManager::DoEndWork() {}

}  // namespace game
