#pragma once
// A world written out as a scene file (the format: docs/scene-format.md), so
// that SceneFile reads it back to the same scene.

#include <string>

namespace vk {

class World;

// The objects of the world (the persistent ones too, when asked) as a scene file.
std::string WriteSceneFile(const World& world, bool includePersistent = false);

}  // namespace vk
