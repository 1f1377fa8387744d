#pragma once

namespace game {

// GameManager, UIManager, RaycastManager, MyPlayer, CheckTrigger and Enemy
// in the reflection registry.
void RegisterGameplayTypes();

}  // namespace game
