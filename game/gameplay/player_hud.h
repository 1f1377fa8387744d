#pragma once
// The kit parts the gameplay HUD switches, reached through the scene's
// GameManager: the first-person HUD's interaction text and reticle, the
// player's frozen switch and mouse look, and the touch controls' canvas.
// Each is skipped when its part is missing.

#include "engine/core/ref.h"

namespace game {

// The interaction text and the reticle together. Shown, the reticle takes
// the form the HUD is in (the ring over an interactable, else the dot).
void SetKitHudShown(bool shown);
// Movement and look input ignored while frozen.
void SetPlayerFrozen(bool frozen);
void EnableMouseLook();
// The Canvas component of the touch controls' object: every control at once.
void SetTouchControlsShown(const vk::ObjectRef& canvas, bool shown);

}  // namespace game
