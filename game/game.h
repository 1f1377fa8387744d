#pragma once
// The game's entry points for the app: its component types and what it
// expects of the build list.

#include <string>
#include <vector>

#include "engine/scene/build_list.h"

namespace game {

// Registers every component type and static class of the game and of the
// SDKs it uses, module by module (each module's Register*Types in its
// *_types.h). Safe to call more than once.
void RegisterTypes();

// The game loads scenes by index and the main menu also by the name
// "MainMenu": five scenes, index 1 named so. Empty when the list fits.
std::vector<vk::SceneError> CheckBuildList(const vk::BuildList& list, const std::string& path);

}  // namespace game
