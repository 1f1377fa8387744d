#pragma once

namespace game {

// The splash, the menus, their music holder and animations, and the scene
// stand-ins in the reflection registry.
void RegisterScreenTypes();

}  // namespace game
