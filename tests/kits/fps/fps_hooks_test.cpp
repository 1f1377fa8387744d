// Each hook of the first-person kit fires once, at its moment: a game
// attached to the hooks logs every call with what the kit had done by then
// (the label, the form, the sound, the lock), and each row checks the log.

#include <gtest/gtest.h>

#include "tests/kits/fps/fps_scene.h"

namespace {

using fpstest::FpsScene;
using fpstest::Sound;

struct Case {
    const char* name;
    std::function<void(FpsScene&)> setUp;  // before the log is cleared
    std::function<void(FpsScene&)> act;
    std::vector<std::string> log;
    std::function<void(FpsScene&)> after;  // checks of the kit's steps after the hook
};

TEST(FpsHooks, EachHookFiresOnceAtItsMoment) {
    const Case cases[] = {
        // The reticle lands on a pickup: label first, then the ring, then the hook.
        {"reticle on",
         [](FpsScene& s) { s.AddPickup("Key", 1.5f, false); },
         [](FpsScene& s) { s.Frames(2); },
         {"OnReticleActivated label=Pick up Key ring=yes"},
         [](FpsScene& s) { EXPECT_FALSE(s.hud->reticleInactive->IsActiveSelf()); }},
        // Looking away: the label is cleared and the dot is back before the hook.
        {"reticle off",
         [](FpsScene& s) {
             s.AddPickup("Key", 1.5f, false);
             s.Frames(1);
         },
         [](FpsScene& s) { s.Look(90); },
         {"OnReticleDeactivated label= ring=no"},
         [](FpsScene& s) { EXPECT_TRUE(s.hud->reticleInactive->IsActiveSelf()); }},
        // With the interaction text switched off the form still changes, with no hook.
        {"reticle hooks need the text",
         [](FpsScene& s) {
             s.AddPickup("Key", 1.5f, false);
             s.hud->interactionText->GetGameObject().SetActive(false);
         },
         [](FpsScene& s) {
             s.Frames(1);
             s.Look(90);
             s.Look(0);
         },
         {},
         [](FpsScene& s) { EXPECT_TRUE(s.hud->reticleActive->IsActiveSelf()); }},
        // A hand pickup: the hook comes before the object is held, then it flies to the hand.
        {"item picked up",
         [](FpsScene& s) {
             s.AddPickup("Stick", 1.5f, false);
             s.Frames(1);
         },
         [](FpsScene& s) { EXPECT_TRUE(s.hands->Interact()); },
         {"OnItemPickedUp Stick held=no active=yes"},
         [](FpsScene& s) {
             ASSERT_NE(s.hands->GetHeld(), nullptr);
             EXPECT_EQ(Sound(*s.camera), "pickup");
             EXPECT_EQ(s.hud->GetNotice(), "Picked up Stick");
             s.Run(0.5);
             vk::Vec3 at = s.hands->GetHeld()->GetTransform().GetLocalPosition();
             EXPECT_NEAR(vk::Length(at), 0, 1e-4);
         }},
        // An inventory item: the hook sees it still on; then it is stored and off.
        {"inventory item picked up",
         [](FpsScene& s) {
             s.AddPickup("Coin", 1.5f, true);
             s.Frames(1);
         },
         [](FpsScene& s) { s.hands->Interact(); },
         {"OnItemPickedUp Coin held=no active=yes"},
         [](FpsScene& s) {
             EXPECT_EQ(s.inventory->GetCount("Coin"), 1);
             EXPECT_EQ(s.hands->GetHeld(), nullptr);
             EXPECT_FALSE(s.world.Find("/Coin")->IsActiveSelf());
         }},
        // A drop from the menu: out of the inventory, hook, then switched on in front.
        {"inventory item dropped",
         [](FpsScene& s) {
             s.AddPickup("Coin", 1.5f, true);
             s.Frames(1);
             s.hands->Interact();
             s.menu->Open();
             s.menu->Select(0);
         },
         [](FpsScene& s) { s.menu->DropSelected(); },
         {"OnInventoryItemDropped Coin active=no left=0"},
         [](FpsScene& s) {
             vk::GameObject* coin = s.world.Find("/Coin");
             EXPECT_TRUE(coin->IsActiveSelf());
             EXPECT_NEAR(coin->GetTransform().GetPosition().z, 1, 1e-4);
             EXPECT_GT(coin->GetComponent<vk::Rigidbody>()->GetVelocity().y, 0);
             EXPECT_FALSE(s.menu->slots[0]->IsActiveSelf());
         }},
        // The menu's use action on the selected item.
        {"inventory use",
         [](FpsScene& s) {
             s.AddPickup("Coin", 1.5f, true);
             s.Frames(1);
             s.hands->Interact();
             s.menu->Open();
             s.menu->Select(0);
         },
         [](FpsScene& s) { s.menu->UseSelected(); },
         {"OnInventoryUse Coin"},
         nullptr},
        // Without the key: the refusal sound and label are done when the hook comes.
        {"key door refused",
         [](FpsScene& s) {
             s.AddDoor<vk::KeyDoor>("Front", 1.5f).keyType = "brass";
             s.Frames(1);
         },
         [](FpsScene& s) { s.hands->Interact(); },
         {"OnKeyDoorRefused notice=You need a key sound=refused"},
         [](FpsScene& s) {
             EXPECT_TRUE(s.world.Find("/Front")->GetComponent<vk::KeyDoor>()->IsKeyLocked());
             EXPECT_EQ(s.hud->GetLabel(), "Locked");
         }},
        // With the key in the inventory and use-up on: unlocked and labelled, the key
        // still there at the hook; then it is used up and the door starts to open.
        {"key door unlocked, key used up",
         [](FpsScene& s) {
             s.AddPickup("Key", 0.8f, true, "brass");
             s.Frames(1);
             s.hands->Interact();
             vk::KeyDoor& door = s.AddDoor<vk::KeyDoor>("Front", 1.5f);
             door.keyType = "brass";
             door.useUpKey = true;
             s.Frames(1);
         },
         [](FpsScene& s) { s.hands->Interact(); },
         {"OnKeyDoorUnlocked keyLocked=no notice=Unlocked sound=door-unlock keys=1 held=no",
          "OnDoorOpening Front open=no sound=door-unlock"},
         [](FpsScene& s) {
             EXPECT_EQ(s.inventory->GetCount("Key"), 0);
             EXPECT_TRUE(s.world.Find("/Front")->GetComponent<vk::KeyDoor>()->IsOpen());
             EXPECT_EQ(Sound(*s.world.Find("/Front")), "door-open");
         }},
        // A key in the hand opens it too, and without use-up it stays in the hand.
        {"key door unlocked with the key in hand",
         [](FpsScene& s) {
             s.AddPickup("Key", 0.8f, false, "brass");
             s.Frames(1);
             s.hands->Interact();
             s.AddDoor<vk::KeyDoor>("Front", 1.5f).keyType = "brass";
             s.Frames(1);
         },
         [](FpsScene& s) { s.hands->Interact(); },
         {"OnKeyDoorUnlocked keyLocked=no notice=Unlocked sound=door-unlock keys=0 held=yes",
          "OnDoorOpening Front open=no sound=door-unlock"},
         [](FpsScene& s) { EXPECT_NE(s.hands->GetHeld(), nullptr); }},
        // A plain swinging door: the hook before its own opening steps (no sound yet).
        {"door opening",
         [](FpsScene& s) {
             s.AddDoor<vk::SwingingDoor>("Inner", 1.5f);
             s.Frames(1);
         },
         [](FpsScene& s) { s.hands->Interact(); },
         {"OnDoorOpening Inner open=no sound=-"},
         [](FpsScene& s) { EXPECT_EQ(Sound(*s.world.Find("/Inner")), "door-open"); }},
        // Under the external lock, handed back: the door's own sound and label follow.
        {"locked door handed back",
         [](FpsScene& s) {
             s.AddDoor<vk::SwingingDoor>("Inner", 1.5f).SetExternalLock(true);
             s.Frames(1);
         },
         [](FpsScene& s) { s.hands->Interact(); },
         {"OnLockedDoorActivated Inner sound=-"},
         [](FpsScene& s) {
             EXPECT_EQ(Sound(*s.world.Find("/Inner")), "door-locked");
             EXPECT_EQ(s.hud->GetNotice(), "Locked");
             EXPECT_FALSE(s.world.Find("/Inner")->GetComponent<vk::SwingingDoor>()->IsOpen());
         }},
        // Handled by the game: none of the door's own handling.
        {"locked door handled by the game",
         [](FpsScene& s) {
             s.game->answer = vk::LockedDoorAnswer::kHandled;
             vk::SwingingDoor& door = s.AddDoor<vk::SwingingDoor>("Inner", 1.5f);
             door.SetExternalLock(true);
             door.SetLockedLabel("The door is jammed");
             s.Frames(1);
         },
         [](FpsScene& s) { s.hands->Interact(); },
         {"OnLockedDoorActivated Inner sound=-"},
         [](FpsScene& s) {
             EXPECT_EQ(Sound(*s.world.Find("/Inner")), "-");
             EXPECT_EQ(s.hud->GetNotice(), "");
             EXPECT_EQ(s.hud->GetLabel(), "The door is jammed");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FpsScene s;
        c.setUp(s);
        s.game->log.clear();
        c.act(s);
        EXPECT_EQ(s.game->log, c.log);
        if (c.after) c.after(s);
    }
}

}  // namespace
