/*
 * Finds the interactable in front of the eye, passes the player's action to it, and carries one
 * pickup at a time. Each Update moves the held object toward the hand, casts the ray, tells the
 * HUD, and only then reads the button. Hold and Drop are opposites over the same state: the body,
 * the colliders, the parent, and the link kept both in held_ here and in the Pickup. Drop and
 * PlaceInFront both finish with Toss.
 */
#include "kits/fps/interactable.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "kits/fps/hud.h"
#include "kits/fps/inventory.h"
#include "kits/fps/pickup.h"

namespace vk {

void Interactable::Reflect(TypeBuilder<Interactable>& t) {
    t.Field("label", &Interactable::label);
}

void Interactor::Reflect(TypeBuilder<Interactor>& t) {
    t.Field("handAnchor", &Interactor::handAnchor)
        .Field("hud", &Interactor::hud)
        .Field("inventory", &Interactor::inventory)
        .Field("reach", &Interactor::reach)
        .Field("raycastMask", &Interactor::raycastMask)
        .Field("flySeconds", &Interactor::flySeconds)
        .Field("tossForward", &Interactor::tossForward)
        .Field("tossUp", &Interactor::tossUp)
        .Required("handAnchor")
        .Method("Interact", &Interactor::InteractAction)
        .Method("Drop", &Interactor::DropAction);
}

Interactable* Interactor::GetTarget() const {
    return target_.Get();
}
Pickup* Interactor::GetHeld() const {
    return held_.Get();
}
Hud* Interactor::GetHud() const {
    return hud.Get();
}
Inventory* Interactor::GetInventory() const {
    return inventory.Get();
}

void Interactor::CastReticle() {
    // The component's own transform is the eye, so it has to sit on the object that looks around.
    Transform& eye = GetTransform();
    RaycastHit hit;
    Interactable* found = nullptr;
    // Triggers are ignored; the player's own capsule holds the camera, and a
    // ray that starts inside a collider does not report it.
    if (Physics::Raycast(GetWorld(), eye.GetPosition(), eye.GetForward(), hit, reach, raycastMask,
                         QueryTriggers::Ignore)) {
        // The interactable on the object hit or the nearest parent (a door's leaf).
        for (Transform* at = &hit.object->GetTransform(); at && !found; at = at->GetParent())
            for (Interactable* i : at->GetGameObject().GetComponents<Interactable>())
                if (i->IsActiveAndEnabled()) {
                    // The first enabled interactable on the nearest object wins, and setting it
                    // also ends the walk up the parents. A disabled one is passed over, so one on
                    // a parent can still answer.
                    found = i;
                    break;
                }
    }
    // Written on a miss too, so the old target and its label go away when the ray finds nothing.
    target_ = found;
    if (Hud* h = hud.Get()) h->SetTarget(found);
}

void Interactor::Update() {
    // flown_ is the finished share of the flight; at 1 the object is in the hand and is no longer
    // moved here.
    if (Pickup* p = held_.Get(); p && flown_ < 1) {
        // Fly to the hand along the rest of the way, so it lands in flySeconds.
        const float dt = GetWorld().GetClock().GetDeltaTime();
        // A flySeconds of zero or less makes the step 1, so the object lands in a single update.
        const float step = flySeconds > 0 ? dt / flySeconds : 1;
        const float left = 1 - flown_;
        // The blend starts from the current place, so t is the share of what is left. With
        // flySeconds 0.4 and frames of 0.1 s the step is 0.25, and t runs 0.25, 0.33, 0.5 and 1,
        // which gives four even moves.
        const float t = left > step ? step / left : 1;
        flown_ = left > step ? flown_ + step : 1;
        Transform& tr = p->GetTransform();
        tr.SetLocalPosition(Lerp(tr.GetLocalPosition(), Vec3{}, t));
        tr.SetLocalRotation(Slerp(tr.GetLocalRotation(), Quat::Identity(), t));
    }
    CastReticle();
    // The Interact button (E, a controller's A) acts on this frame's cast, the
    // one the HUD now shows.
    if (GetWorld().GetSystem<InputSystem>().GetButtonDown(InputSystem::kInteract)) Interact();
}

bool Interactor::Interact() {
    Interactable* target = target_.Get();
    // Checked again because the target may have been switched off since the cast.
    if (!target || !target->IsActiveAndEnabled()) return false;
    target->Interact(*this);
    return true;
}

void Interactor::Hold(Pickup& pickup) {
    // Without this, holding the same object again would drop and toss it first, then restart its
    // flight.
    if (held_.Get() == &pickup) return;
    // There is one hand: whatever was held is released and tossed before the new object is taken.
    Drop();
    GameObject& object = pickup.GetGameObject();
    if (Rigidbody* body = object.GetComponent<Rigidbody>()) body->SetIsKinematic(true);
    // Out of the physics world while held: it never pushes the player, and
    // the reticle ray passes through it.
    fps_detail::SetCollidersEnabled(object, false);
    GameObject* anchor = handAnchor.Get();
    // With no anchor the object hangs from the eye itself, and its flight ends at the eye's
    // origin.
    object.GetTransform().SetParent(anchor ? &anchor->GetTransform() : &GetTransform(), true);
    // The pickup's flag and the pointer here change together; Release clears both.
    pickup.held_ = true;
    held_ = &pickup;
    flown_ = 0;
}

void Interactor::Release() {
    // Only breaks the link. Parent, colliders and body stay as Hold left them, and Drop restores
    // them after this call.
    if (Pickup* p = held_.Get()) p->held_ = false;
    held_ = nullptr;
}

bool Interactor::Drop() {
    Pickup* p = held_.Get();
    if (!p) return false;
    Release();
    GameObject& object = p->GetGameObject();
    object.GetTransform().SetParent(nullptr, true);
    fps_detail::SetCollidersEnabled(object, true);
    Toss(object);
    return true;
}

void Interactor::PlaceInFront(GameObject& object, float distance) {
    Transform& eye = GetTransform();
    object.GetTransform().SetParent(nullptr, true);
    object.GetTransform().SetPosition(eye.GetPosition() + eye.GetForward() * distance);
    // Switched on only after the move, so the object appears in its new place and not where it was
    // last.
    object.SetActive(true);
    fps_detail::SetCollidersEnabled(object, true);
    Toss(object);
}

void Interactor::Toss(GameObject& object) {
    Rigidbody* body = object.GetComponent<Rigidbody>();
    // An object without a body simply stays where it was put.
    if (!body) return;
    // Hold made the body kinematic; it must be dynamic again for the velocity below to carry it.
    body->SetIsKinematic(false);
    Vec3 forward = GetTransform().GetForward();
    // Drops the pitch, so looking up or down does not change the toss. A forward of (0.6, 0.8, 0)
    // becomes (1, 0, 0) once normalized; with tossForward 2 and tossUp 1 the velocity is (2, 1,
    // 0).
    forward.y = 0;
    forward = Normalize(forward);
    body->SetVelocity(forward * tossForward + Vec3{0, tossUp, 0});
    body->WakeUp();
}

namespace fps_detail {

void PlaySound(Component& on, const std::string& clip) {
    // An empty clip means no sound, and then no AudioSource is added either.
    if (clip.empty()) return;
    GameObject& object = on.GetGameObject();
    AudioSource* source = object.GetComponent<AudioSource>();
    // Made on the first sound and found again by later calls, which replace the clip on that one
    // source.
    if (!source) {
        source = &object.AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    source->clip = clip;
    source->Play();
}

void SetCollidersEnabled(GameObject& object, bool enabled) {
    // Sets every collider on the object and, by recursion, on its children, without remembering
    // which were on or off before.
    for (Collider* c : object.GetComponents<Collider>()) c->SetEnabled(enabled);
    for (Transform* child : object.GetTransform().GetChildren())
        SetCollidersEnabled(child->GetGameObject(), enabled);
}

}  // namespace fps_detail

}  // namespace vk
