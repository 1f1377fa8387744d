#pragma once
// Two small pieces for the kit's demo scene, no game behind them:
//
//   FpsDemoSwitch    an interactable that flips on and off; given a door, it
//                    holds the door's external lock while off (on Start too).
//   FpsDemoListener  the kit's hooks as a game would attach them: logs each
//                    call with the hook before it, so a script can check
//                    the order ("fps demo: OnDoorOpening KeyDoor (after
//                    OnKeyDoorUnlocked)"), and the HUD's notice for the key
//                    door's calls (what the kit showed first); it answers a
//                    locked door's activation itself (kHandled, with its own
//                    notice) only while its `handleSwitch` is on.

#include <string>

#include "engine/core/reflection.h"
#include "kits/fps/fps_hooks.h"
#include "kits/fps/interactable.h"

namespace vk {

class Hud;
class SwingingDoor;

class FpsDemoSwitch : public Interactable {
public:
    bool on = false;
    std::string onLabel = "Switch off";  // shown while on; `label` while off
    Ref<SwingingDoor> door;              // optional: locked while the switch is off

    static void Reflect(TypeBuilder<FpsDemoSwitch>& t);
    void Start() override;
    std::string GetLabel() const override { return on ? onLabel : label; }
    void Interact(Interactor& by) override;

private:
    void Apply();
};

class FpsDemoListener : public Component, public FpsHooks {
public:
    Ref<FpsDemoSwitch> handleSwitch;  // required
    Ref<Hud> hud;                     // optional: where its own notice shows
    std::string handledNotice = "The house answers: not yet";

    static void Reflect(TypeBuilder<FpsDemoListener>& t);
    void Start() override;

    void OnItemPickedUp(GameObject& item) override;
    void OnInventoryItemDropped(GameObject& item) override;
    void OnKeyDoorUnlocked(KeyDoor& door) override;
    void OnKeyDoorRefused(KeyDoor& door) override;
    LockedDoorAnswer OnLockedDoorActivated(SwingingDoor& door) override;
    void OnDoorOpening(SwingingDoor& door) override;
    void OnReticleActivated() override;
    void OnReticleDeactivated() override;
    void OnInventoryUse() override;

private:
    void Say(const std::string& hook, const std::string& detail = "");
    std::string Notice() const;

    std::string last_ = "nothing";
};

// Registers both with the kit's types.
void RegisterFpsDemoTypes();

}  // namespace vk
