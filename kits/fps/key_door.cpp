/*
 * Puts a key lock in front of the swinging door's own activation. Interact looks for a key in the
 * hand, then in the inventory, and either refuses or clears the lock and goes on to Activate,
 * where the external lock still applies. Nothing here sets the key lock again, so later
 * activations go straight through.
 */
#include "kits/fps/key_door.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "kits/fps/fps_hooks.h"
#include "kits/fps/hud.h"
#include "kits/fps/inventory.h"
#include "kits/fps/pickup.h"

namespace vk {

void KeyDoor::Reflect(TypeBuilder<KeyDoor>& t) {
    t.Base<SwingingDoor>()
        .Field("keyType", &KeyDoor::keyType)
        .Field("useUpKey", &KeyDoor::useUpKey)
        .Field("keyLockedLabel", &KeyDoor::keyLockedLabel)
        .Field("unlockLabel", &KeyDoor::unlockLabel)
        .Field("refusedLabel", &KeyDoor::refusedLabel)
        .Field("unlockSound", &KeyDoor::unlockSound)
        .Field("refusedSound", &KeyDoor::refusedSound)
        .Required("keyType")
        .Property("keyLocked", &KeyDoor::IsKeyLocked);
}

std::string KeyDoor::GetLabel() const {
    // With both locks set, the external lock's label wins.
    if (keyLocked_ && !IsExternallyLocked()) return keyLockedLabel;
    return SwingingDoor::GetLabel();
}

void KeyDoor::Interact(Interactor& by) {
    Log::Info("fps", "Vessik: Door Opening");
    if (!keyLocked_) {
        Activate(by);
        return;
    }
    Hud* hud = by.GetHud();
    Inventory* inventory = by.GetInventory();
    Pickup* held = by.GetHeld();
    // An empty keyType matches no key: it is ruled out here for the hand, and FindKey returns ""
    // for it.
    const bool inHand = held && !keyType.empty() && held->keyType == keyType;
    const std::string stored = inventory && !inHand ? inventory->FindKey(keyType) : std::string();
    if (!inHand && stored.empty()) {
        fps_detail::PlaySound(*this, refusedSound);
        if (hud) hud->ShowNotice(refusedLabel);
        if (FpsHooks* hooks = GetFpsHooks(GetWorld())) hooks->OnKeyDoorRefused(*this);
        return;
    }
    // Cleared before the hook runs, so IsKeyLocked already reads false there.
    keyLocked_ = false;
    fps_detail::PlaySound(*this, unlockSound);
    if (hud) hud->ShowNotice(unlockLabel);
    if (FpsHooks* hooks = GetFpsHooks(GetWorld())) hooks->OnKeyDoorUnlocked(*this);
    if (IsDestroyed()) return;
    if (useUpKey) {
        if (inHand) {
            // The hook may have dropped or taken the key already.
            if (by.GetHeld() == held) {
                by.Release();
                GetWorld().Destroy(held->GetGameObject());
            }
        } else if (GameObject* key = inventory->TakeOne(stored)) {
            // TakeOne can lower the count and still return nullptr, when the stack has more items
            // than objects; then there is nothing to destroy.
            GetWorld().Destroy(*key);
        }
    }
    Activate(by);
}

}  // namespace vk
