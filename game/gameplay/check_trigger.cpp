#include "game/gameplay/check_trigger.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_won.h"
#include "game/progress/data.h"
#include "game/screens/screen_flow.h"

namespace game {

void CheckTrigger::Reflect(vk::TypeBuilder<CheckTrigger>& t) {
    t.Field("onNextTrigger", &CheckTrigger::onNextTrigger);
}

void CheckTrigger::OnTriggerEnter(vk::Collider& other) {
    const vk::GameObject& entering = other.GetGameObject();
    if (entering.CompareTag("door")) {
        // A chain of volumes: this one hands over to the next and goes.
        SetActive(onNextTrigger, true);
        GetWorld().Destroy(GetGameObject());
        vk::Log::Info("game", "Vessik:Trigger Entered!");
    } else if (entering.CompareTag("Player")) {
        // The volume stays: in level 1 each entry starts the key-pick
        // cutscene again, elsewhere each entry wins again.
        if (Data::GetCurrentLevel() == 1) {
            if (GameManager* gm = GameManager::instance.Get()) gm->StartKeyPickCutscene();
        } else {
            ReportLevelWon();
        }
    }
}

}  // namespace game
