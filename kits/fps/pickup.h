#pragma once
// Something the player picks up. A hand pickup flies to the Interactor's hand
// anchor and is held in view (its colliders out of the physics world, so it
// never pushes the player; its body kinematic); `drop` lets it fall, tossed
// forward. An inventory item goes into the Inventory instead (same names
// stack) and its object is switched off until the game menu drops it.
//
// The pick-up, in order: OnItemPickedUp(object) -> held at the hand (or
// added to the inventory and switched off) -> the pickup sound and a notice.

#include <string>

#include "kits/fps/interactable.h"

namespace vk {

class Pickup : public Interactable {
public:
    // The inventory's name for it ("Key"); the label is "Pick up <itemName>"
    // unless `label` says otherwise.
    std::string itemName;
    int count = 1;
    // Non-empty for a key: the KeyDoor of this key type opens with it.
    std::string keyType;
    // Goes into the inventory rather than the hand.
    bool inventoryItem = false;
    std::string sound = "pickup";

    static void Reflect(TypeBuilder<Pickup>& t);
    std::string GetLabel() const override;
    void Interact(Interactor& by) override;
    bool IsHeld() const { return held_; }

private:
    friend class Interactor;
    bool held_ = false;
};

}  // namespace vk
