#include "game/gameplay/gameplay_types.h"

#include "engine/core/layers.h"

#include "game/gameplay/check_trigger.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/my_player.h"
#include "game/gameplay/raycast_manager.h"
#include "game/gameplay/ui_manager.h"

namespace game {

void RegisterGameplayTypes() {
    // The guard and the Joker: what the axe and gun rays recognise. Defined
    // once for the process, so every launch and every scene check knows it.
    vk::Layers::Define(kJokerLayer, "Joker");
    vk::Registry& r = vk::Registry::Get();
    r.Register<GameManager>("GameManager");
    r.Register<UIManager>("UIManager");
    r.Register<RaycastManager>("RaycastManager");
    r.Register<MyPlayer>("MyPlayer");
    r.Register<CheckTrigger>("CheckTrigger");
    r.Register<Enemy>("Enemy");
}

}  // namespace game
