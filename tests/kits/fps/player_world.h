#pragma once
// A world for the first-person player's tests: engine and kit types, greybox
// geometry made in code, and the player made from assets/prefabs/player.json.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "kits/fps/mouse_look.h"
#include "kits/fps/player_controller.h"
#include "kits/kit_types.h"
#include "tests/engine/physics/physics_world.h"

namespace vktest {

class PlayerWorld : public PhysicsWorld {
public:
    static constexpr float kRadius = 0.35f;

    PlayerWorld() {
        vk::RegisterKitTypes();
        // A wide floor whose top is y 0.
        Box("Floor", {0, -0.5f, 0}, {60, 1, 60});
    }

    // The prefab's player with its feet at `feet`, facing `yaw` degrees.
    vk::PlayerController& Player(vk::Vec3 feet, float yaw = 0) {
        std::vector<vk::SceneError> errors;
        auto file =
            vk::SceneFile::LoadPrefab("player", VESSIK_SOURCE_DIR "/assets/prefabs", errors);
        EXPECT_TRUE(file) << (errors.empty() ? "" : errors[0].ToString());
        vk::GameObject* root = file ? file->Instantiate(world).at(0) : nullptr;
        if (!root) throw std::runtime_error("no player");
        auto& player = *root->GetComponent<vk::PlayerController>();
        player.Teleport(feet);
        Frames(1);
        Look(player).SetLook(yaw, 0);
        return player;
    }

    // A box turned `yaw` degrees about y.
    vk::GameObject& Turned(const std::string& name, vk::Vec3 position, vk::Vec3 size,
                           vk::Vec3 euler) {
        vk::GameObject& o = Box(name, position, size);
        o.GetTransform().SetEulerAngles(euler);
        return o;
    }

    static vk::MouseLook& Look(vk::PlayerController& p) {
        return *p.GetGameObject().GetComponent<vk::MouseLook>();
    }
    static vk::Vec3 Feet(vk::PlayerController& p) { return p.GetTransform().GetPosition(); }
    static vk::Vec3 Eye(vk::PlayerController& p) {
        return p.camera.Get()->GetTransform().GetPosition();
    }

    void Stick(float horizontal, float vertical) {
        vk::InputSystem& input = world.GetSystem<vk::InputSystem>();
        input.SetAxis(vk::InputSystem::kHorizontal, horizontal);
        input.SetAxis(vk::InputSystem::kVertical, vertical);
    }

    // Removes what a case made: every root but the floor.
    void Clear() {
        Stick(0, 0);
        for (vk::GameObject* o : world.GetRootObjects())
            if (o->GetName() != "Floor") world.Destroy(*o);
        Frames(1);
    }
};

}  // namespace vktest
