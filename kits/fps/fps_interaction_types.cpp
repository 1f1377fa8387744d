/*
 * Registers the kit's interaction components and then, through RegisterFpsDemoTypes, the two demo
 * ones. The order matters: Interactable goes in ahead of types such as FpsDemoSwitch, whose
 * Reflect names it as the base, so a new base belongs above whatever derives from it.
 */
#include "kits/fps/fps_interaction_types.h"

#include "kits/fps/demo/fps_demo.h"
#include "kits/fps/game_menu.h"
#include "kits/fps/hud.h"
#include "kits/fps/interactable.h"
#include "kits/fps/inventory.h"
#include "kits/fps/key_door.h"
#include "kits/fps/pickup.h"
#include "kits/fps/swinging_door.h"

namespace vk {

void RegisterFpsInteractionTypes() {
    Registry& registry = Registry::Get();
    // Bases first.
    registry.Register<Interactable>("Interactable");
    registry.Register<Pickup>("Pickup");
    registry.Register<SwingingDoor>("SwingingDoor");
    registry.Register<KeyDoor>("KeyDoor");
    registry.Register<Interactor>("Interactor");
    registry.Register<Hud>("Hud");
    registry.Register<Inventory>("Inventory");
    registry.Register<GameMenu>("GameMenu");
    // The demo scene's switch and hooks listener.
    RegisterFpsDemoTypes();
}

}  // namespace vk
