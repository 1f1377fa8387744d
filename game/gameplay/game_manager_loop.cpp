#include "game/gameplay/game_manager.h"

namespace game {

void GameManager::Update() {}

}  // namespace game
