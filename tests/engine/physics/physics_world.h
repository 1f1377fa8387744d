#pragma once
// A world for physics, character and navigation tests: engine types
// registered, objects built from scene-file text or in code, and a component
// that writes the trigger events its object receives into the journal.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/layers.h"
#include "engine/engine_types.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_file.h"
#include "tests/support/world_context.h"

namespace vktest {

// "<object> enter <tag>" and "<object> exit <tag>", the tag being the other
// collider's object's.
class TriggerLog : public vk::Component {
public:
    void OnTriggerEnter(vk::Collider& other) override { Note("enter", other); }
    void OnTriggerExit(vk::Collider& other) override { Note("exit", other); }

private:
    void Note(const char* what, vk::Collider& other) {
        Journal().push_back(GetGameObject().GetName() + " " + what + " " +
                            other.GetGameObject().GetTag());
    }
};

class PhysicsWorld : public WorldContext {
public:
    PhysicsWorld() {
        vk::RegisterEngineTypes();
        vk::Registry::Get().Register<TriggerLog>("TriggerLog");
        vk::Layers::ResetNames();
        vk::Layers::SetName(8, "Walls");
        vk::Log::Clear();
    }
    ~PhysicsWorld() { vk::Layers::ResetNames(); }

    // Reads `text` as a scene file and makes its objects; fails the test on any mistake.
    std::vector<vk::GameObject*> Build(std::string_view text) {
        std::vector<vk::SceneError> errors;
        auto file = vk::SceneFile::Parse(
            text, "test.json", VESSIK_SOURCE_DIR "/tests/fixtures/scenes/prefabs", errors);
        std::string messages;
        for (const vk::SceneError& e : errors) messages += e.ToString() + "\n";
        EXPECT_TRUE(file) << messages;
        return file ? file->Instantiate(world) : std::vector<vk::GameObject*>{};
    }

    // An object made in code; `setup` adds its components before they wake.
    vk::GameObject& Make(const std::string& name, vk::Vec3 position,
                         const std::function<void(vk::GameObject&)>& setup = {}) {
        world.BeginCreation();
        vk::GameObject& object = world.CreateObject(name);
        object.GetTransform().SetPosition(position);
        if (setup) setup(object);
        world.EndCreation();
        return object;
    }

    vk::GameObject& Box(const std::string& name, vk::Vec3 position, vk::Vec3 size) {
        return Make(name, position,
                    [&](vk::GameObject& o) { o.AddComponent<vk::BoxCollider>().SetSize(size); });
    }

    vk::GameObject* Get(std::string_view path) { return world.Find(path); }

    vk::PhysicsSystem& Physics() { return world.GetSystem<vk::PhysicsSystem>(); }
};

}  // namespace vktest
