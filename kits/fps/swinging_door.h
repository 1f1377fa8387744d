#pragma once
// A door that swings about its own object's y axis (put the object at the
// hinge; the leaf, a child with a BoxCollider and a kinematic Rigidbody, moves
// with it and blocks while the door is closed). Opening and closing take
// `swingSeconds`, eased in and out.
//
// The external lock is set and cleared only by other code (the game): while
// it is set the interaction label is `lockedLabel`, and an activation asks the
// game first (OnLockedDoorActivated); when the game hands it back the door
// plays its locked sound and shows the label. Opening, in order:
// OnDoorOpening -> the open sound -> the swing.

#include <string>

#include "engine/core/quaternion.h"
#include "kits/fps/interactable.h"

namespace vk {

class SwingingDoor : public Interactable {
public:
    // Degrees about y when open; positive swings the leaf away from the door's front (-z).
    float openAngle = 90;
    float swingSeconds = 0.6f;
    std::string openLabel = "Open";
    std::string closeLabel = "Close";
    std::string lockedLabel = "Locked";
    std::string openSound = "door-open";
    std::string closeSound = "door-close";
    std::string lockedSound = "door-locked";

    static void Reflect(TypeBuilder<SwingingDoor>& t);
    void Awake() override;
    void Update() override;
    std::string GetLabel() const override;
    void Interact(Interactor& by) override;

    bool IsExternallyLocked() const { return externalLock_; }
    void SetExternalLock(bool locked) { externalLock_ = locked; }
    void LockExternally() { externalLock_ = true; }
    void UnlockExternally() { externalLock_ = false; }
    const std::string& GetLockedLabel() const { return lockedLabel; }
    void SetLockedLabel(std::string text) { lockedLabel = std::move(text); }

    // Toward open or closed; the swing goes on from where it is.
    void Open();
    void Close();
    bool IsOpen() const { return open_; }
    // 0 closed .. 1 open, along the swing.
    float GetOpenness() const { return openness_; }

protected:
    // The door's own answer to an activation under the external lock.
    void HandleLocked(Interactor& by);
    // The external lock, then open or close.
    void Activate(Interactor& by);

private:
    bool externalLock_ = false;
    bool open_ = false;
    float openness_ = 0;
    Quat closedRotation_{};
};

}  // namespace vk
