#pragma once

namespace game {

// The layer named "Joker" (the guard and the Joker carry it).
inline constexpr int kJokerLayer = 9;

// GameManager, UIManager, RaycastManager, MyPlayer, CheckTrigger and Enemy
// in the reflection registry, and the layer "Joker".
void RegisterGameplayTypes();

}  // namespace game
