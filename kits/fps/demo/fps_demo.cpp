/*
 * Ties a door's external lock to a switch and logs the kit's hook calls in order. The switch
 * pushes its state to the door at Start and after each flip. The listener attaches itself to the
 * world at Start; its overrides report through Say, which remembers the last hook for the next
 * line. The two meet only when a locked door is activated, where the listener reads the switch to
 * choose its answer.
 */
#include "kits/fps/demo/fps_demo.h"

#include "engine/core/log.h"
#include "kits/fps/hud.h"
#include "kits/fps/key_door.h"
#include "kits/fps/swinging_door.h"

namespace vk {

void FpsDemoSwitch::Reflect(TypeBuilder<FpsDemoSwitch>& t) {
    t.Base<Interactable>()
        .Field("on", &FpsDemoSwitch::on)
        .Field("onLabel", &FpsDemoSwitch::onLabel)
        .Field("door", &FpsDemoSwitch::door);
}

void FpsDemoSwitch::Start() {
    // Brings the door in line with the initial state; otherwise it would not follow the switch
    // until the first flip.
    Apply();
}

void FpsDemoSwitch::Interact(Interactor& /*by*/) {
    on = !on;
    Log::Info("fps", "fps demo: " + GetGameObject().GetName() + (on ? " on" : " off"));
    Apply();
}

void FpsDemoSwitch::Apply() {
    if (SwingingDoor* d = door.Get()) d->SetExternalLock(!on);
}

void FpsDemoListener::Reflect(TypeBuilder<FpsDemoListener>& t) {
    t.Field("handleSwitch", &FpsDemoListener::handleSwitch)
        .Field("hud", &FpsDemoListener::hud)
        .Field("handledNotice", &FpsDemoListener::handledNotice)
        .Required("handleSwitch");
}

void FpsDemoListener::Start() {
    // Takes the world's single hooks place, so a listener that starts later replaces this one.
    SetFpsHooks(GetWorld(), this);
}

void FpsDemoListener::Say(const std::string& hook, const std::string& detail) {
    Log::Info("fps", "fps demo: " + hook + (detail.empty() ? "" : " " + detail) + " (after " +
                         last_ + ")");
    // Replaced only after logging, so each line names the hook before it: a first pickup of Key
    // ends in "(after nothing)", the next call in "(after OnItemPickedUp)".
    last_ = hook;
}

std::string FpsDemoListener::Notice() const {
    // The text starts with a space because callers append it straight to the door's name.
    const Hud* h = hud.Get();
    return h ? " notice \"" + h->GetNotice() + "\"" : "";
}

void FpsDemoListener::OnItemPickedUp(GameObject& item) {
    Say("OnItemPickedUp", item.GetName());
}

void FpsDemoListener::OnInventoryItemDropped(GameObject& item) {
    Say("OnInventoryItemDropped", item.GetName());
}

void FpsDemoListener::OnKeyDoorUnlocked(KeyDoor& door) {
    Say("OnKeyDoorUnlocked", door.GetGameObject().GetName() + Notice());
}

void FpsDemoListener::OnKeyDoorRefused(KeyDoor& door) {
    Say("OnKeyDoorRefused", door.GetGameObject().GetName() + Notice());
}

LockedDoorAnswer FpsDemoListener::OnLockedDoorActivated(SwingingDoor& door) {
    const FpsDemoSwitch* s = handleSwitch.Get();
    // A missing switch counts as off, so the door gets its activation back.
    const bool handled = s && s->on;
    Say("OnLockedDoorActivated",
        door.GetGameObject().GetName() + (handled ? " handled" : " handed back"));
    if (!handled) return LockedDoorAnswer::kHandBack;
    // Without a HUD the activation still counts as handled, only with no notice.
    if (Hud* h = hud.Get()) h->ShowNotice(handledNotice);
    return LockedDoorAnswer::kHandled;
}

void FpsDemoListener::OnDoorOpening(SwingingDoor& door) {
    Say("OnDoorOpening", door.GetGameObject().GetName());
}

void FpsDemoListener::OnReticleActivated() {
    Say("OnReticleActivated");
}

void FpsDemoListener::OnReticleDeactivated() {
    Say("OnReticleDeactivated");
}

void FpsDemoListener::OnInventoryUse() {
    Say("OnInventoryUse");
}

void RegisterFpsDemoTypes() {
    Registry& registry = Registry::Get();
    registry.Register<FpsDemoSwitch>("FpsDemoSwitch");
    registry.Register<FpsDemoListener>("FpsDemoListener");
}

}  // namespace vk
