// The first-person kit's bodies and lookups: what the reticle sees, a held
// object that must not push the player, doors that block until they swing,
// and scene files that leave out a kit component's required parts.

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_file.h"
#include "tests/kits/fps/fps_scene.h"

namespace {

using fpstest::FpsScene;

TEST(FpsInteraction, TheReticleSeesWhatLiesWithinReachPastTriggersAndThePlayer) {
    struct Case {
        const char* name;
        std::function<void(FpsScene&)> setUp;
        std::string label;  // "" when the reticle is on nothing
    };
    const Case cases[] = {
        // Within reach.
        {"a pickup at 1.5 m", [](FpsScene& s) { s.AddPickup("Key", 1.5f, false); }, "Pick up Key"},
        // Beyond the 2 m reach.
        {"a pickup at 2.5 m", [](FpsScene& s) { s.AddPickup("Key", 2.5f, false); }, ""},
        // A trigger volume in between is looked through.
        {"behind a trigger",
         [](FpsScene& s) {
             s.AddPickup("Key", 1.5f, false);
             vk::GameObject& zone = s.Object("Zone", {0, 1.6f, 0.8f});
             zone.AddComponent<vk::BoxCollider>().SetIsTrigger(true);
         },
         "Pick up Key"},
        // A wall in between hides it.
        {"behind a wall",
         [](FpsScene& s) {
             s.AddPickup("Key", 1.5f, false);
             s.Object("Wall", {0, 1.6f, 0.8f})
                 .AddComponent<vk::BoxCollider>()
                 .SetSize({2, 2, 0.1f});
         },
         ""},
        // Only the player's own capsule around the camera: nothing.
        {"nothing but the player", [](FpsScene&) {}, ""},
        // A door's leaf finds the door on its parent, with the door's own label.
        {"a door's leaf", [](FpsScene& s) { s.AddDoor<vk::SwingingDoor>("Inner", 1.5f); }, "Open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FpsScene s;
        c.setUp(s);
        s.Frames(1);
        EXPECT_EQ(s.hud->IsReticleActive(), !c.label.empty());
        EXPECT_EQ(s.hud->GetLabel(), c.label);
    }
}

TEST(FpsInteraction, TheInteractButtonActsOnWhatTheReticleIsOnThatFrame) {
    struct Case {
        const char* name;
        float distance;  // the pickup ahead, metres
        bool press;      // the Interact button pressed before the frame
        bool held;       // in the hand after it
    };
    const Case cases[] = {
        // Pressed with the pickup in reach: into the hand.
        {"pressed, in reach", 1.5f, true, true},
        // Pressed with it out of reach: nothing to act on.
        {"pressed, out of reach", 2.5f, true, false},
        // Not pressed: the reticle alone does not pick up.
        {"not pressed", 1.5f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FpsScene s;
        // The pickup comes with the press: the button acts on this frame's cast.
        s.AddPickup("Key", c.distance, false);
        if (c.press) s.world.GetSystem<vk::InputSystem>().PressButton(vk::InputSystem::kInteract);
        s.Frames(1);
        EXPECT_EQ(s.hands->GetHeld() != nullptr, c.held);
        // Once: a second frame without a press leaves the hand as it was.
        s.Frames(1);
        EXPECT_EQ(s.hands->GetHeld() != nullptr, c.held);
    }
}

TEST(FpsInteraction, AHeldObjectDoesNotPushThePlayerAndADroppedOneFalls) {
    struct Case {
        const char* name;
        bool held;
        float least, most;  // how far forward the player gets, metres
    };
    const Case cases[] = {
        // The same box lying ahead blocks the capsule (0.3 m ahead of its skin).
        {"lying there", false, 0.0f, 0.6f},
        // Held in the hand in front of the camera, it goes along and never blocks.
        {"held", true, 0.99f, 1.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FpsScene s;
        vk::Pickup& box = s.AddPickup("Box", 0.9f, false);
        box.GetTransform().SetPosition({0, 1.2f, 0.9f});
        s.camera->GetTransform().SetLocalEulerAngles({20, 0, 0});
        s.Frames(1);
        if (c.held) {
            ASSERT_TRUE(s.hands->Interact());
            s.Run(0.5);
        }
        for (int n = 0; n < 10; ++n) {
            s.body->Move({0, 0, 0.1f});
            s.Frames(1);
        }
        const float z = s.player->GetTransform().GetPosition().z;
        EXPECT_GE(z, c.least);
        EXPECT_LE(z, c.most);
    }
    // Dropped, the box leaves the hand, falls and lands ahead of the player.
    FpsScene s;
    s.AddPickup("Box", 1.0f, false);
    s.Frames(1);
    ASSERT_TRUE(s.hands->Interact());
    s.Run(0.5);
    EXPECT_FALSE(s.hands->Drop() == false);
    EXPECT_EQ(s.hands->GetHeld(), nullptr);
    s.Run(2);
    const vk::Vec3 at = s.world.Find("/Box")->GetTransform().GetPosition();
    EXPECT_LT(at.y, 0.5f);
    EXPECT_GT(at.z, 1.0f);
}

TEST(FpsInteraction, ADoorBlocksWhileClosedAndSwingsInAboutSixTenths) {
    FpsScene s;
    vk::SwingingDoor& door = s.AddDoor<vk::SwingingDoor>("Inner", 1.5f);
    s.Frames(1);
    // Closed: the capsule stops at the leaf.
    for (int n = 0; n < 20; ++n) s.body->Move({0, 0, 0.1f});
    EXPECT_LT(s.player->GetTransform().GetPosition().z, 1.1f);
    s.player->GetTransform().SetPosition({0, 0, 0});
    s.Frames(1);
    ASSERT_TRUE(s.hands->Interact());
    // Eased: after a sixth of the time it has turned less than a sixth of the way.
    s.Run(0.1);
    EXPECT_GT(door.GetOpenness(), 0);
    const float early = vk::EulerAngles(door.GetTransform().GetLocalRotation()).y;
    EXPECT_LT(early, 90.0f / 6);
    s.Run(0.55);
    EXPECT_NEAR(vk::EulerAngles(door.GetTransform().GetLocalRotation()).y, 90, 1e-3);
    // Open: the way is free.
    vk::Physics::SyncTransforms(s.world);
    for (int n = 0; n < 20; ++n) s.body->Move({0, 0, 0.1f});
    EXPECT_GT(s.player->GetTransform().GetPosition().z, 1.9f);
}

TEST(FpsInteraction, KitComponentsMissingTheirPartsAreRefusedByTheSceneCheck) {
    struct Case {
        std::string component;  // one component of the probe object
        std::string message;    // "" when the scene is fine
    };
    const Case cases[] = {
        // A HUD with everything.
        {R"({"type": "Hud", "fields": {"reticleInactive": "/A", "reticleActive": "/A",
            "interactionText": "/T"}})",
         ""},
        // Without its active reticle.
        {R"({"type": "Hud", "fields": {"reticleInactive": "/A", "interactionText": "/T"}})",
         "Hud.reticleActive is required"},
        // Its text given as an object that has no Text: the reference is wrong.
        {R"({"type": "Hud", "fields": {"reticleInactive": "/A", "reticleActive": "/A",
            "interactionText": "/A"}})",
         "Text"},
        // A key door without its key type.
        {R"({"type": "KeyDoor"})", "KeyDoor.keyType is required"},
        // An interactor without a hand.
        {R"({"type": "Interactor"})", "Interactor.handAnchor is required"},
        // A game menu without its panel (and the rest it needs).
        {R"({"type": "GameMenu", "fields": {"inventory": "/I", "interactor": "/I"}})",
         "GameMenu.panel is required"},
        // The demo's hooks listener without the switch that says when it answers.
        {R"({"type": "FpsDemoListener"})", "FpsDemoListener.handleSwitch is required"},
    };
    vk::RegisterEngineTypes();
    vk::RegisterKitTypes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        const std::string text = R"({"objects": [{"name": "A"},
            {"name": "T", "components": [{"type": "Text"}]},
            {"name": "I", "components": [{"type": "Inventory"}, {"type": "Interactor",
              "fields": {"handAnchor": "/A"}}]},
            {"name": "Probe", "components": [)" +
                                 c.component + "]}]}";
        std::vector<vk::SceneError> errors;
        auto file = vk::SceneFile::Parse(text, "doors.json", "", errors);
        if (c.message.empty()) {
            EXPECT_NE(file, nullptr);
            EXPECT_TRUE(errors.empty());
            continue;
        }
        EXPECT_EQ(file, nullptr);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].file, "doors.json");
        EXPECT_TRUE(errors[0].where.starts_with("/objects/3/components/0")) << errors[0].where;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
    }
}

}  // namespace
