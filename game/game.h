#pragma once
// The game's entry points for the app: its component types and its scenes.

#include <vector>

#include "engine/core/world.h"

namespace game {

// Registers every component type and static class of the game (once).
void RegisterTypes();

// The five scenes in build order: 0 splash, 1 "MainMenu", 2 mode selection,
// 3 level selection, 4 gameplay.
std::vector<vk::SceneEntry> GetBuildList();

}  // namespace game
