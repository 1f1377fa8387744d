/*
 * Registers the static progress fields first, then the component under the name
 * "SavePlayerPosition", in the reflection registry.
 */
#include "game/progress/progress_types.h"

#include "engine/core/reflection.h"
#include "game/progress/data.h"
#include "game/progress/save_player_position.h"

namespace game {

void RegisterProgressTypes() {
    Data::Register();
    vk::Registry::Get().Register<SavePlayerPosition>("SavePlayerPosition");
}

}  // namespace game
