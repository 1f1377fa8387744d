#pragma once
// What the player can act on, and the player's hands that act.
//
//   Interactable  a label the HUD shows while the reticle is on it ("Open").
//                 Pickups and doors are interactables; a plain one only shows
//                 its label.
//   Interactor    on the camera: each frame casts the reticle ray (from the
//                 camera forward, `reach` metres, trigger volumes ignored, the
//                 player's own colliders too: the ray starts inside them), tells
//                 the HUD what it is on, and performs the interact and drop
//                 actions (interact also from the Input's "Interact" button). It holds one
//                 picked-up object at `handAnchor`.

#include <string>

#include "engine/core/layers.h"
#include "engine/core/reflection.h"

namespace vk {

class Hud;
class Interactor;
class Inventory;
class Pickup;

class Interactable : public Component {
public:
    std::string label;

    static void Reflect(TypeBuilder<Interactable>& t);
    // What the HUD shows while the reticle is on it.
    virtual std::string GetLabel() const { return label; }
    // The interact action with the reticle on it.
    virtual void Interact(Interactor& /*by*/) {}
};

class Interactor : public Component {
public:
    ObjectRef handAnchor;
    Ref<Hud> hud;
    Ref<Inventory> inventory;
    float reach = 2;
    LayerMask raycastMask = Layers::kDefaultRaycastMask;
    // Seconds a picked-up object takes to reach the hand.
    float flySeconds = 0.25f;
    // A dropped object's speed forward and up, metres a second.
    float tossForward = 2.5f;
    float tossUp = 1.5f;

    static void Reflect(TypeBuilder<Interactor>& t);
    void Update() override;

    // What the reticle is on now (the last cast), or nullptr.
    Interactable* GetTarget() const;
    Pickup* GetHeld() const;
    Hud* GetHud() const;
    Inventory* GetInventory() const;

    // The interact action; false when the reticle is on nothing.
    bool Interact();
    void InteractAction() { Interact(); }
    // Lets the held object fall, tossed forward; false when the hand is empty.
    bool Drop();
    void DropAction() { Drop(); }

    // Puts the pickup into the hand (the one held before is dropped).
    void Hold(Pickup& pickup);
    // Empties the hand without dropping: the object stays where it is.
    void Release();
    // Puts `object` `distance` metres in front of the camera, switched on,
    // and tosses it.
    void PlaceInFront(GameObject& object, float distance);
    // Runs the reticle ray now (after moving the camera in a test).
    void CastReticle();

private:
    void Toss(GameObject& object);

    Ref<Interactable> target_;
    Ref<Pickup> held_;
    float flown_ = 0;
};

namespace fps_detail {
// Plays `clip` on the component's object (an AudioSource there, made on first use).
void PlaySound(Component& on, const std::string& clip);
// Switches every collider of the object and its children in or out of the physics world.
void SetCollidersEnabled(GameObject& object, bool enabled);
}  // namespace fps_detail

}  // namespace vk
