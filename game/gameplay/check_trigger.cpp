#include "game/gameplay/check_trigger.h"

namespace game {

void CheckTrigger::Reflect(vk::TypeBuilder<CheckTrigger>& t) {
    t.Field("onNextTrigger", &CheckTrigger::onNextTrigger);
}

void CheckTrigger::OnTriggerEnter(vk::Collider& /*other*/) {}

}  // namespace game
