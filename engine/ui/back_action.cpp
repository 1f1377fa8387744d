/*
 * Passes a back press on to the referenced button's Click, which checks interactability itself; an
 * empty reference or inactive object does nothing.
 */
#include "engine/ui/back_action.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"

namespace vk {

void BackAction::Reflect(TypeBuilder<BackAction>& t) {
    t.Field("button", &BackAction::button).Method("Press", &BackAction::Press);
}

void BackAction::Press() {
    Button* target = button.Get();
    if (target && target->GetGameObject().IsActiveInHierarchy()) target->Click();
}

}  // namespace vk
