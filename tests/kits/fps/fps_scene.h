/*
 * Builds a world in one creation batch, links the kit's components by pointer, then installs a
 * recorder as the world's hooks. A test adds pickups or doors in front of the camera, runs frames,
 * and compares the strings the recorder has gathered. The recorder reads the HUD, hands, inventory
 * and menu at the moment a hook is called, so its lines show how far the kit had got by then. Its
 * pointers start null and are followed unchecked, so they must be set before a hook fires.
 */
#pragma once
// A small first-person scene for the interaction tests: a capsule player with
// a camera (Interactor, hand anchor), an inventory, a HUD of plain objects,
// and whatever a test puts in front of it. GameLog is a game attached to the
// hooks that writes each call, with what the kit had done by then, to a log.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/engine_types.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "kits/fps/fps_hooks.h"
#include "kits/fps/game_menu.h"
#include "kits/fps/hud.h"
#include "kits/fps/interactable.h"
#include "kits/fps/inventory.h"
#include "kits/fps/key_door.h"
#include "kits/fps/pickup.h"
#include "kits/fps/swinging_door.h"
#include "kits/kit_types.h"
#include "tests/support/world_context.h"

namespace fpstest {

// A clip name means the source is playing right now; a missing source and a silent one both give
// "-", so a log line cannot tell the two apart.
inline std::string Sound(vk::GameObject& object) {
    vk::AudioSource* s = object.GetComponent<vk::AudioSource>();
    return s && s->IsPlaying() ? s->clip : "-";
}

class GameLog : public vk::Component, public vk::FpsHooks {
public:
    std::vector<std::string> log;
    // OnLockedDoorActivated returns this after logging, so a test sets it before the door is used.
    vk::LockedDoorAnswer answer = vk::LockedDoorAnswer::kHandBack;
    vk::Hud* hud = nullptr;
    vk::Interactor* hands = nullptr;
    vk::Inventory* inventory = nullptr;
    vk::GameMenu* menu = nullptr;

    void OnItemPickedUp(vk::GameObject& item) override {
        log.push_back("OnItemPickedUp " + item.GetName() + " held=" + Yes(hands->GetHeld()) +
                      " active=" + Yes(item.IsActiveSelf()));
    }
    // The count is looked up by object name. AddPickup gives the object and its itemName the same
    // string, so an item made another way should keep the two equal.
    void OnInventoryItemDropped(vk::GameObject& item) override {
        log.push_back("OnInventoryItemDropped " + item.GetName() +
                      " active=" + Yes(item.IsActiveSelf()) +
                      " left=" + std::to_string(inventory->GetCount(item.GetName())));
    }
    void OnKeyDoorUnlocked(vk::KeyDoor& door) override {
        log.push_back("OnKeyDoorUnlocked keyLocked=" + Yes(door.IsKeyLocked()) +
                      " notice=" + hud->GetNotice() + " sound=" + Sound(door.GetGameObject()) +
                      " keys=" + std::to_string(inventory->GetCount("Key")) +
                      " held=" + Yes(hands->GetHeld()));
    }
    void OnKeyDoorRefused(vk::KeyDoor& door) override {
        log.push_back("OnKeyDoorRefused notice=" + hud->GetNotice() +
                      " sound=" + Sound(door.GetGameObject()));
    }
    vk::LockedDoorAnswer OnLockedDoorActivated(vk::SwingingDoor& door) override {
        log.push_back("OnLockedDoorActivated " + door.GetGameObject().GetName() +
                      " sound=" + Sound(door.GetGameObject()));
        return answer;
    }
    // Open state and sound are sampled inside the call, which shows whether the door had begun to
    // open or play when the hook ran.
    void OnDoorOpening(vk::SwingingDoor& door) override {
        log.push_back("OnDoorOpening " + door.GetGameObject().GetName() +
                      " open=" + Yes(door.IsOpen()) + " sound=" + Sound(door.GetGameObject()));
    }
    void OnReticleActivated() override {
        log.push_back("OnReticleActivated label=" + hud->GetLabel() +
                      " ring=" + Yes(hud->reticleActive->IsActiveSelf()));
    }
    void OnReticleDeactivated() override {
        log.push_back("OnReticleDeactivated label=" + hud->GetLabel() +
                      " ring=" + Yes(hud->reticleActive->IsActiveSelf()));
    }
    void OnInventoryUse() override { log.push_back("OnInventoryUse " + menu->GetSelectedItem()); }

private:
    static std::string Yes(bool b) { return b ? "yes" : "no"; }
    // A pointer picks this overload, because conversion to a void pointer ranks above conversion
    // to bool; null prints "no".
    static std::string Yes(const void* p) { return p ? "yes" : "no"; }
};

class FpsScene : public vktest::WorldContext {
public:
    vk::GameObject* player = nullptr;
    vk::GameObject* camera = nullptr;
    vk::CharacterController* body = nullptr;
    vk::Interactor* hands = nullptr;
    vk::Inventory* inventory = nullptr;
    vk::Hud* hud = nullptr;
    vk::GameMenu* menu = nullptr;
    GameLog* game = nullptr;

    FpsScene() {
        vk::RegisterEngineTypes();
        vk::RegisterKitTypes();
        vk::Audio::SetAssetDir(VESSIK_SOURCE_DIR "/assets");
        vk::Registry::Get().Register<GameLog>("GameLog");
        // Everything up to EndCreation is one batch, so the links between components are filled in
        // by the time it ends.
        world.BeginCreation();
        // Centred half a metre down with a height of 1 m, so its top is at y = 0, where the player
        // stands.
        Object("Ground", {0, -0.5f, 0}).AddComponent<vk::BoxCollider>().SetSize({40, 1, 40});
        player = &Object("Player", {0, 0, 0});
        body = &player->AddComponent<vk::CharacterController>();
        body->SetRadius(0.4f);
        body->SetHeight(1.8f);
        // Half the 1.8 m height, which puts the capsule's bottom at the object's origin: the
        // player's position is its feet.
        body->SetCenter({0, 0.9f, 0});
        inventory = &player->AddComponent<vk::Inventory>();
        camera = &Object("Camera", {0, 1.6f, 0}, player);
        camera->SetTag("MainCamera");
        vk::GameObject& hand = Object("Hand", {0.3f, -0.3f, 0.5f}, camera);
        hands = &camera->AddComponent<vk::Interactor>();
        hands->handAnchor = &hand;
        hands->inventory = inventory;

        vk::GameObject& canvas = Object("Hud", {});
        hud = &canvas.AddComponent<vk::Hud>();
        hud->reticleInactive = &Object("Dot", {}, &canvas);
        hud->reticleActive = &Object("Ring", {}, &canvas);
        hud->interactionText = &Object("Label", {}, &canvas).AddComponent<vk::Text>();
        hud->noticeText = &Object("Notice", {}, &canvas).AddComponent<vk::Text>();
        hands->hud = hud;

        vk::GameObject& menuObject = Object("Menu", {}, &canvas);
        menu = &menuObject.AddComponent<vk::GameMenu>();
        menu->panel = &Object("Panel", {}, &menuObject);
        menu->inventory = inventory;
        menu->interactor = hands;
        for (int n = 0; n < 3; ++n) {
            vk::GameObject& slot = Object("Slot" + std::to_string(n), {}, menu->panel.Get());
            Object("Text", {}, &slot).AddComponent<vk::Text>();
            menu->slots.push_back(&slot);
        }
        menu->detailsName = &Object("Name", {}, menu->panel.Get()).AddComponent<vk::Text>();
        menu->actions = &Object("Actions", {}, menu->panel.Get());

        game = &Object("Game", {}).AddComponent<GameLog>();
        game->hud = hud;
        game->hands = hands;
        game->inventory = inventory;
        game->menu = menu;
        world.EndCreation();
        // Installed last, when the recorder's pointers are set and the batch is over, so no hook
        // call during set-up reaches a half-wired recorder.
        vk::SetFpsHooks(world, game);
    }

    vk::GameObject& Object(const std::string& name, vk::Vec3 position,
                           vk::GameObject* parent = nullptr) {
        vk::GameObject& o = world.CreateObject(name, parent);
        o.GetTransform().SetLocalPosition(position);
        return o;
    }

    // A 0.3 m box with a body, `distance` metres ahead at eye height.
    vk::Pickup& AddPickup(const std::string& item, float distance, bool toInventory,
                          const std::string& keyType = "") {
        vk::GameObject& o = Object(item, {0, 1.6f, distance});
        o.AddComponent<vk::BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
        // Kinematic, so gravity does not pull the box down from eye height.
        o.AddComponent<vk::Rigidbody>().SetIsKinematic(true);
        vk::Pickup& p = o.AddComponent<vk::Pickup>();
        p.itemName = item;
        p.inventoryItem = toInventory;
        p.keyType = keyType;
        return p;
    }

    // A door `distance` ahead: the hinge at its left edge, a 1 m leaf that blocks.
    template <class Door>
    Door& AddDoor(const std::string& name, float distance) {
        vk::GameObject& hinge = Object(name, {-0.5f, 0, distance});
        world.BeginCreation();
        // Half a metre right of the hinge, which is itself at x = -0.5, so the leaf is centred on
        // x = 0 and covers -0.5 to 0.5. It reaches from the ground to 2 m, across the eye line at
        // 1.6 m.
        vk::GameObject& leaf = Object("Leaf", {0.5f, 1, 0}, &hinge);
        leaf.AddComponent<vk::BoxCollider>().SetSize({1, 2, 0.1f});
        leaf.AddComponent<vk::Rigidbody>().SetIsKinematic(true);
        Door& door = hinge.AddComponent<Door>();
        world.EndCreation();
        return door;
    }

    // Turns the view by `yaw` degrees and lets the reticle see it.
    void Look(float yaw) {
        // Turns the camera and not the body, and resets any pitch or roll to 0. The frame that
        // follows lets the kit update the reticle before the test reads it.
        camera->GetTransform().SetLocalEulerAngles({0, yaw, 0});
        Frames(1);
    }
};

}  // namespace fpstest
