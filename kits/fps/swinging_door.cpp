/*
 * Swings a door between its closed rotation and openAngle through one number, openness_, which
 * Update steps toward the open_ flag. Open and Close flip the flag and play a sound, so the
 * rotation follows over later frames and can turn back midway. Interactions go through Activate,
 * which checks the external lock before toggling; direct calls to Open and Close do not consult
 * it.
 */
#include "kits/fps/swinging_door.h"

#include "engine/core/world.h"
#include "kits/fps/fps_hooks.h"
#include "kits/fps/hud.h"

namespace vk {

void SwingingDoor::Reflect(TypeBuilder<SwingingDoor>& t) {
    t.Base<Interactable>()
        .Field("openAngle", &SwingingDoor::openAngle)
        .Field("swingSeconds", &SwingingDoor::swingSeconds)
        .Field("openLabel", &SwingingDoor::openLabel)
        .Field("closeLabel", &SwingingDoor::closeLabel)
        .Field("lockedLabel", &SwingingDoor::lockedLabel)
        .Field("openSound", &SwingingDoor::openSound)
        .Field("closeSound", &SwingingDoor::closeSound)
        .Field("lockedSound", &SwingingDoor::lockedSound)
        // Read-only to scene files: the lock is set by code (the game, a script's call).
        .Property("externalLock", &SwingingDoor::IsExternallyLocked)
        .Property("isOpen", &SwingingDoor::IsOpen)
        .Method("LockExternally", &SwingingDoor::LockExternally)
        .Method("UnlockExternally", &SwingingDoor::UnlockExternally)
        .Method("Open", &SwingingDoor::Open)
        .Method("Close", &SwingingDoor::Close);
}

void SwingingDoor::Awake() {
    // The placed rotation counts as closed, and the swing is multiplied onto it, so a door can
    // stand at any angle.
    closedRotation_ = GetTransform().GetLocalRotation();
}

std::string SwingingDoor::GetLabel() const {
    // The lock comes first, ahead of even a custom label.
    if (externalLock_) return lockedLabel;
    if (!label.empty()) return label;
    return open_ ? closeLabel : openLabel;
}

void SwingingDoor::Interact(Interactor& by) {
    Activate(by);
}

void SwingingDoor::Activate(Interactor& by) {
    if (externalLock_) {
        FpsHooks* hooks = GetFpsHooks(GetWorld());
        // Without hooks the answer is kHandBack, so the door responds by itself.
        const LockedDoorAnswer answer =
            hooks ? hooks->OnLockedDoorActivated(*this) : LockedDoorAnswer::kHandBack;
        if (answer == LockedDoorAnswer::kHandBack && !IsDestroyed()) HandleLocked(by);
        return;
    }
    if (open_)
        Close();
    else
        Open();
}

void SwingingDoor::HandleLocked(Interactor& by) {
    fps_detail::PlaySound(*this, lockedSound);
    if (Hud* hud = by.GetHud()) hud->ShowNotice(lockedLabel);
}

void SwingingDoor::Open() {
    if (open_) return;
    // IsOpen still reads false during this hook, and a hook that destroys the door ends the
    // opening without a sound.
    if (FpsHooks* hooks = GetFpsHooks(GetWorld())) hooks->OnDoorOpening(*this);
    if (IsDestroyed()) return;
    open_ = true;
    fps_detail::PlaySound(*this, openSound);
}

void SwingingDoor::Close() {
    if (!open_) return;
    open_ = false;
    fps_detail::PlaySound(*this, closeSound);
}

void SwingingDoor::Update() {
    const float target = open_ ? 1.0f : 0.0f;
    // The exact comparison works because min and max below land on exactly 1 or 0; a door at rest
    // leaves its rotation alone.
    if (openness_ == target) return;
    const float dt = GetWorld().GetClock().GetDeltaTime();
    // With 0.6 seconds and a 0.03 second frame the step is 0.05, so 20 frames; a time of 0 or less
    // swings in one.
    const float step = swingSeconds > 0 ? dt / swingSeconds : 1;
    openness_ = open_ ? std::min(1.0f, openness_ + step) : std::max(0.0f, openness_ - step);
    // Smoothstep: the leaf starts and stops gently.
    const float eased = openness_ * openness_ * (3 - 2 * openness_);
    // At openness 0.25 the eased value is about 0.16, so a 90 degree door stands at about 14
    // degrees.
    GetTransform().SetLocalRotation(closedRotation_ * Euler(0, openAngle * eased, 0));
}

}  // namespace vk
