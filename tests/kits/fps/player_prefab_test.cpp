// The player prefab placed by a scene file as a level would: every part the
// kit needs is there and wired to the others, and it works as a whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/graphic.h"
#include "kits/fps/hud.h"
#include "kits/fps/interactable.h"
#include "kits/fps/inventory.h"
#include "kits/fps/pickup.h"
#include "tests/kits/fps/player_world.h"

namespace {

TEST(PlayerPrefab, ASceneUsingItHasEveryPieceWired) {
    vktest::PlayerWorld w;
    std::vector<vk::SceneError> errors;
    // A key 1 m ahead of the eye, in reach of the reticle.
    const auto file =
        vk::SceneFile::Parse(R"({"objects": [
        {"prefab": "player"},
        {"name": "Key", "transform": {"position": [0, 1.6, 1]}, "components": [
          {"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}},
          {"type": "Rigidbody", "fields": {"isKinematic": true}},
          {"type": "Pickup", "fields": {"itemName": "Key"}}]}]})",
                             "level.json", VESSIK_SOURCE_DIR "/assets/prefabs", errors);
    ASSERT_TRUE(file) << (errors.empty() ? "" : errors[0].ToString());
    file->Instantiate(w.world);

    vk::GameObject* player = w.world.Find("/Player");
    vk::GameObject* camera = w.world.Find("/Player/Camera");
    vk::GameObject* hand = w.world.Find("/Player/Camera/HandAnchor");
    vk::GameObject* canvas = w.world.Find("/Player/Hud");
    ASSERT_TRUE(player && camera && hand && canvas);
    vk::Interactor* hands = camera->GetComponent<vk::Interactor>();
    vk::Hud* hud = canvas->GetComponent<vk::Hud>();
    ASSERT_TRUE(hands && hud);
    EXPECT_EQ(hands->handAnchor.Get(), hand);
    EXPECT_EQ(hands->GetHud(), hud);
    EXPECT_EQ(hands->GetInventory(), player->GetComponent<vk::Inventory>());
    ASSERT_NE(hands->GetInventory(), nullptr);

    // The reticle's two forms are centred images; the label and notice are texts on the canvas.
    struct Piece {
        const char* path;
        vk::GameObject* is;  // what the HUD points at
    };
    const Piece pieces[] = {
        {"/Player/Hud/Dot", hud->reticleInactive.Get()},
        {"/Player/Hud/Ring", hud->reticleActive.Get()},
        {"/Player/Hud/Label",
         hud->interactionText ? &hud->interactionText->GetGameObject() : nullptr},
        {"/Player/Hud/Notice", hud->noticeText ? &hud->noticeText->GetGameObject() : nullptr},
    };
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.path);
        EXPECT_EQ(w.world.Find(p.path), p.is);
        ASSERT_NE(p.is, nullptr);
        EXPECT_NE(p.is->GetComponent<vk::Graphic>(), nullptr);
    }

    // Together: the reticle finds the key, the ring shows with its label, and the
    // Interact button puts it in the hand.
    w.Frames(1);
    EXPECT_TRUE(hud->IsReticleActive());
    EXPECT_EQ(hud->GetLabel(), "Pick up Key");
    EXPECT_TRUE(hud->reticleActive->IsActiveSelf());
    EXPECT_FALSE(hud->reticleInactive->IsActiveSelf());
    w.world.GetSystem<vk::InputSystem>().PressButton(vk::InputSystem::kInteract);
    w.Frames(1);
    ASSERT_NE(hands->GetHeld(), nullptr);
    EXPECT_EQ(hands->GetHeld()->GetGameObject().GetName(), "Key");
    EXPECT_EQ(hands->GetHeld()->GetTransform().GetParent(), &hand->GetTransform());
}

}  // namespace
