/*
 * Logs one line when the component starts, built from the reflected screen name and the index of
 * the active scene, and does no other work.
 */
#include "game/screens/scene_placeholder.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace game {

void ScenePlaceholder::Reflect(vk::TypeBuilder<ScenePlaceholder>& t) {
    t.Field("screen", &ScenePlaceholder::screen);
}

void ScenePlaceholder::Start() {
    vk::Log::Info("game", "Vessik: " + screen + " (scene " +
                              std::to_string(GetWorld().GetActiveSceneIndex()) +
                              ") is a placeholder");
}

}  // namespace game
