#pragma once
// An outward swinging door (toward its front) with a key lock: it opens with
// an item whose key type is `keyType`, in the inventory or in the hand. Every
// activation starts with the log line "Vessik: Door Opening". Under the key
// lock, in order:
//
//   with the key:    lock opened -> unlock sound, unlockLabel -> OnKeyDoorUnlocked
//                    -> the key used up (with useUpKey) -> the door's activation
//   without it:      refusal sound, refusedLabel -> OnKeyDoorRefused

#include <string>

#include "kits/fps/swinging_door.h"

namespace vk {

class KeyDoor : public SwingingDoor {
public:
    std::string keyType;  // required
    bool useUpKey = false;
    std::string keyLockedLabel = "Locked";
    std::string unlockLabel = "Unlocked";
    std::string refusedLabel = "You need a key";
    std::string unlockSound = "door-unlock";
    std::string refusedSound = "refused";

    KeyDoor() { openAngle = -90; }
    static void Reflect(TypeBuilder<KeyDoor>& t);
    std::string GetLabel() const override;
    void Interact(Interactor& by) override;

    bool IsKeyLocked() const { return keyLocked_; }

private:
    bool keyLocked_ = true;
};

}  // namespace vk
