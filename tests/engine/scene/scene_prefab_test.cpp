// Prefab instances: the prefab's objects, changed by what the instance says.

#include <gtest/gtest.h>

#include "tests/support/scene_types.h"

using vktest::SceneProbe;
using vktest::SceneTarget;

namespace {

// Builds scenes that place the same prefab several times and compares the copies with each other
// and with the prefab's own values. Overrides merge field by field: components are matched by type
// and index, children by name, and what matches nothing is added at the end. Paths written inside
// a prefab must lead to objects of the same instance, also when the prefab holds another one.
class ScenePrefab : public ::testing::Test, public vktest::SceneContext {};

// Names come in sibling order, so comparing the result checks the order of the children as well as
// their presence.
std::vector<std::string> ChildNames(const vk::GameObject& object) {
    std::vector<std::string> names;
    for (const vk::Transform* child : object.GetTransform().GetChildren())
        names.push_back(child->GetGameObject().GetName());
    return names;
}

TEST_F(ScenePrefab, AnInstanceChangesItsCopyOnlyAndKeepsWhatItDoesNotName) {
    Build(R"({"objects": [
        {"prefab": "door", "name": "Front",
         "components": [
             {"type": "SceneProbe", "fields": {"count": 10}},
             {"type": "SceneProbe", "index": 1, "fields": {"label": "second, changed"}},
             {"type": "SceneTarget"}],
         "children": [
             {"name": "Hinge", "active": false, "components": [{"type": "SceneProbe", "fields": {"count": 50}}]},
             {"name": "Bell", "components": [{"type": "SceneTarget"}]}]},
        {"prefab": "door", "name": "Back", "tag": "Respawn"},
        {"prefab": "door"}
    ]})");
    vk::GameObject* front = world.Find("/Front");
    vk::GameObject* back = world.Find("/Back");
    ASSERT_TRUE(front && back);
    EXPECT_NE(world.Find("/Door"), nullptr) << "an instance without a name takes the prefab's";

    // The root's first probe by type, its second by index, and a component added.
    std::vector<SceneProbe*> probes = front->GetComponents<SceneProbe>();
    ASSERT_EQ(probes.size(), 2u);
    // The two probes are changed in opposite ways: the first gets a new count and keeps its label,
    // the second a new label and keeps its count of 2. Replacing a whole component would lose one
    // of the kept values.
    EXPECT_EQ(probes[0]->count, 10);
    EXPECT_EQ(probes[0]->label, "first probe");
    EXPECT_EQ(probes[0]->target.Get(), world.Find("/Front/Hinge"))
        << "the prefab's path is its own instance's";
    EXPECT_EQ(probes[1]->count, 2);
    EXPECT_EQ(probes[1]->label, "second, changed");
    // The door's two probes and the added SceneTarget; the addition goes last, at index 2.
    ASSERT_EQ(front->GetAllComponents().size(), 3u);
    EXPECT_NE(dynamic_cast<SceneTarget*>(front->GetAllComponents()[2].get()), nullptr);

    // A child changed by name, and one added after the prefab's.
    vk::GameObject* hinge = world.Find("/Front/Hinge");
    ASSERT_TRUE(hinge);
    EXPECT_FALSE(hinge->IsActiveSelf());
    EXPECT_EQ(hinge->GetComponent<SceneProbe>()->count, 50);
    // The instance gives Hinge only a count, so this value has to survive the change.
    EXPECT_TRUE(hinge->GetComponent<SceneProbe>()->flag);
    // "Hinge" matches a child of the prefab and changes it in place; "Bell" matches none and is
    // appended.
    EXPECT_EQ(ChildNames(*front), (std::vector<std::string>{"Hinge", "Knob", "Bell"}));
    ASSERT_NE(world.Find("/Front/Bell"), nullptr);
    EXPECT_NE(world.Find("/Front/Bell")->GetComponent<SceneTarget>(), nullptr);

    // The other instance has none of it.
    EXPECT_EQ(back->GetTag(), "Respawn");
    EXPECT_EQ(front->GetTag(), "Untagged");
    probes = back->GetComponents<SceneProbe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->count, 1);
    // The same path in the prefab file leads to Back's hinge here and to Front's above.
    EXPECT_EQ(probes[0]->target.Get(), world.Find("/Back/Hinge"));
    EXPECT_EQ(probes[1]->label, "second probe");
    EXPECT_EQ(back->GetAllComponents().size(), 2u);
    EXPECT_EQ(ChildNames(*back), (std::vector<std::string>{"Hinge", "Knob"}));
    vk::GameObject* backHinge = world.Find("/Back/Hinge");
    ASSERT_TRUE(backHinge);
    EXPECT_TRUE(backHinge->IsActiveSelf());
    // Still the prefab's 5, although Front set its own hinge to 50.
    EXPECT_EQ(backHinge->GetComponent<SceneProbe>()->count, 5);
}

TEST_F(ScenePrefab, APrefabInAFolderIsNamedByItsPathAndHoldsOthers) {
    // garden/gate.json holds the top folder's lamp; its paths are its own instance's.
    Build(R"({"objects": [{"prefab": "garden/gate", "name": "Side"}, {"prefab": "garden/gate"}]})");
    // One instance is renamed and the other keeps the prefab's name, so the inner path must work
    // below either root.
    for (const char* root : {"/Side", "/Gate"}) {
        vk::GameObject* gate = world.Find(root);
        ASSERT_TRUE(gate) << root;
        ASSERT_NE(gate->GetComponent<SceneProbe>(), nullptr);
        EXPECT_EQ(gate->GetComponent<SceneProbe>()->label, "gate");
        // The bulb belongs to the nested lamp, two steps below the root: "/Side/Lamp/Bulb" for one
        // instance, "/Gate/Lamp/Bulb" for the other.
        EXPECT_EQ(gate->GetComponent<SceneProbe>()->target.Get(),
                  world.Find(std::string(root) + "/Lamp/Bulb"));
    }
}

}  // namespace
