#include "kits/fps/pickup.h"

#include "engine/core/world.h"
#include "kits/fps/fps_hooks.h"
#include "kits/fps/hud.h"
#include "kits/fps/inventory.h"

namespace vk {

void Pickup::Reflect(TypeBuilder<Pickup>& t) {
    t.Base<Interactable>()
        .Field("itemName", &Pickup::itemName)
        .Field("count", &Pickup::count)
        .Field("keyType", &Pickup::keyType)
        .Field("inventoryItem", &Pickup::inventoryItem)
        .Field("sound", &Pickup::sound)
        .Required("itemName");
}

std::string Pickup::GetLabel() const {
    return label.empty() ? "Pick up " + itemName : label;
}

void Pickup::Interact(Interactor& by) {
    if (held_) return;
    GameObject& object = GetGameObject();
    if (FpsHooks* hooks = GetFpsHooks(GetWorld())) hooks->OnItemPickedUp(object);
    // The game may have taken the object away in its hook.
    if (IsDestroyed() || object.IsDestroyed()) return;
    Inventory* inventory = by.GetInventory();
    if (inventoryItem && inventory) {
        inventory->Add(itemName, count, &object, keyType);
        object.SetActive(false);
    } else {
        by.Hold(*this);
    }
    // The sound plays from the player's hands: the object may be off now.
    fps_detail::PlaySound(by, sound);
    if (Hud* hud = by.GetHud()) hud->ShowNotice("Picked up " + itemName);
}

}  // namespace vk
