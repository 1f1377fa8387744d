#pragma once
// The one way the game comes into the first-person kit: it implements
// FpsHooks and attaches it to the world. Each call comes at a fixed point of
// the kit's own processing (kits/fps/README.md has the table); with nothing
// attached, or once the attached game component is destroyed, the kit works
// alone.
//
//   class Gameplay : public vk::Component, public vk::FpsHooks { ... };
//   vk::SetFpsHooks(world, &gameplay);   // Start; goes with the component

#include <cstdint>

#include "engine/core/owner.h"
#include "engine/core/world.h"

namespace vk {

class GameObject;
class KeyDoor;
class SwingingDoor;

// What the game says to a locked door's activation.
enum class LockedDoorAnswer : uint8_t {
    kHandled,   // the game dealt with it: the door does nothing of its own
    kHandBack,  // the door plays its locked sound and shows its label
};

class FpsHooks {
public:
    virtual ~FpsHooks();
    // Before the picked object is attached to the hand (or put in the inventory).
    virtual void OnItemPickedUp(GameObject& /*item*/) {}
    // Before the dropped item's object is switched on and tossed.
    virtual void OnInventoryItemDropped(GameObject& /*item*/) {}
    // After the key lock opened and the unlock label shows; before the key is used up.
    virtual void OnKeyDoorUnlocked(KeyDoor& /*door*/) {}
    // After the refusal sound and label.
    virtual void OnKeyDoorRefused(KeyDoor& /*door*/) {}
    // An activation under the external lock; kHandled replaces the door's own handling.
    virtual LockedDoorAnswer OnLockedDoorActivated(SwingingDoor& /*door*/) {
        return LockedDoorAnswer::kHandBack;
    }
    // The door starts to open, before its own opening steps.
    virtual void OnDoorOpening(SwingingDoor& /*door*/) {}
    // The reticle's form changed, label already set or cleared; only while
    // the HUD's interaction text is enabled.
    virtual void OnReticleActivated() {}
    virtual void OnReticleDeactivated() {}
    // The game menu's use action on its selected item.
    virtual void OnInventoryUse() {}
};

// Replaces what is attached; nullptr detaches. A hooks object that is also a
// component detaches itself when it is destroyed (engine/core/owner.h).
void SetFpsHooks(World& world, FpsHooks* hooks);
// What is attached now, or nullptr.
FpsHooks* GetFpsHooks(World& world);

}  // namespace vk
