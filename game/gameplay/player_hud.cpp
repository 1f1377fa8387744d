/*
 * Switches the player's HUD, movement, look and touch controls when a panel covers play or play
 * returns. The kit parts are found from the GameManager on each call, so nothing is kept between
 * calls and a new scene needs no setup here.
 */
#include "game/gameplay/player_hud.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/gameplay/game_manager.h"
#include "kits/fps/hud.h"
#include "kits/fps/mouse_look.h"
#include "kits/fps/player_controller.h"

namespace game {

void SetKitHudShown(bool shown) {
    GameManager* manager = GameManager::instance.Get();
    vk::Hud* hud = manager ? manager->defaultHudScript.Get() : nullptr;
    if (!hud) return;
    if (vk::Text* text = hud->interactionText.Get()) text->GetGameObject().SetActive(shown);
    // At most one reticle form is on: shown with an active reticle gives ring on, dot off; hidden
    // gives both off.
    const bool ring = shown && hud->IsReticleActive();
    if (vk::GameObject* dot = hud->reticleInactive.Get()) dot->SetActive(shown && !ring);
    if (vk::GameObject* active = hud->reticleActive.Get()) active->SetActive(ring);
}

void SetPlayerFrozen(bool frozen) {
    GameManager* manager = GameManager::instance.Get();
    if (vk::PlayerController* player = manager ? manager->myPlayer.Get() : nullptr)
        player->frozen = frozen;
}

void EnableMouseLook() {
    GameManager* manager = GameManager::instance.Get();
    vk::PlayerController* player = manager ? manager->myPlayer.Get() : nullptr;
    if (!player) return;
    // Turns the look component on only; the frozen switch is left as it is.
    if (vk::MouseLook* look = player->GetGameObject().GetComponent<vk::MouseLook>())
        look->SetEnabled(true);
}

void SetTouchControlsShown(const vk::ObjectRef& canvas, bool shown) {
    if (!canvas) return;
    if (vk::Canvas* component = canvas->GetComponent<vk::Canvas>()) component->SetEnabled(shown);
}

}  // namespace game
