#pragma once
// The interaction half of the first-person kit in the reflection registry:
// HUD, interactables, pickups, inventory, game menu and doors.

namespace vk {

void RegisterFpsInteractionTypes();

}  // namespace vk
