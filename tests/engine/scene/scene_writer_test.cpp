// WriteSceneFile: what it writes, and that the loader reads it back to the same scene.

#include "engine/scene/scene_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/core/layers.h"
#include "engine/core/quaternion.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/scene_types.h"

using ::testing::HasSubstr;
using ::testing::Not;
using vktest::Journal;
using vktest::SceneProbe;
using vktest::SceneTarget;

namespace {

// Writes worlds to scene text and checks the text itself, then loads it into a second world to
// check that nothing was lost on the way. Writing that second world again must give the same text,
// which catches values that drift with each save. Values that JSON or the scene cannot express are
// covered too: some are replaced by something loadable, others are left for the loader to refuse.
// Layer names are shared by the whole process, so they are reset after each test.
class SceneWriter : public ::testing::Test, public vktest::SceneContext {
protected:
    // Without this, the names "Glass" and the second "UI" would still be set for whichever test
    // runs next in the process.
    void TearDown() override { vk::Layers::ResetNames(); }
};

TEST_F(SceneWriter, WritesWhatDiffersFromTheDefaultsOneObjectABlock) {
    vk::Layers::SetName(12, "Glass");
    vk::Layers::SetName(10, "UI");  // a second layer of that name: only its number leads back to it
    vk::GameObject& menu = world.CreateObject("Menu");
    menu.SetLayer(5);
    // Written under the object's "rect" key, not in its list of components.
    menu.AddComponent<vk::RectTransform>();
    menu.AddComponent<SceneTarget>().SetEnabled(false);
    // Kept as a reference because the object its "later" field points to is created only further
    // down.
    auto& watcher = menu.AddComponent<vktest::SceneWatcher>();
    watcher.level = 3;
    vk::GameObject& panel = world.CreateObject("Panel", &menu);
    panel.SetTag("Finish");
    panel.SetLayer(12);
    panel.SetActive(false);
    // Position and scale are changed but rotation is not, so the expected "transform" has no
    // "rotation" key.
    panel.GetTransform().SetLocalPosition({0, -0.5f, 2});
    panel.GetTransform().SetLocalScale({1, 1, 3});
    world.CreateObject("Leaf", &panel);  // active itself, not in the hierarchy
    world.CreateObject("Shadow", &menu).SetLayer(10);
    // Layer 20 is given no name here, so its number is written, while layer 12 above appears as
    // "Glass".
    world.CreateObject("Deep", &menu).SetLayer(20);
    // No frame runs between these calls and the write, so the writer itself must leave out objects
    // that are already marked as destroyed, both children and roots.
    world.Destroy(world.CreateObject("GoneChild", &menu));
    world.Destroy(world.CreateObject("Gone"));
    vk::GameObject& keeper = world.CreateObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    // This one reference shows both outcomes: null when Keeper is left out of the file, "/Keeper"
    // when it is written.
    watcher.later = &keeper;

    // The text stops after the brace that closes Menu, so both expectations can share it: one
    // closes the list there, the other goes on with a comma and Keeper.
    const std::string scene = R"({
  "objects": [
    {
      "name": "Menu",
      "layer": "UI",
      "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [100, 100]},
      "components": [
        {"type": "SceneTarget", "enabled": false},
        {
          "type": "SceneWatcher",
          "fields": {
            "level": 3,
            "later": null,
            "helper": null
          }
        }
      ],
      "children": [
        {
          "name": "Panel",
          "tag": "Finish",
          "layer": "Glass",
          "active": false,
          "transform": {"position": [0, -0.5, 2], "scale": [1, 1, 3]},
          "children": [
            {
              "name": "Leaf"
            }
          ]
        },
        {
          "name": "Shadow",
          "layer": 10
        },
        {
          "name": "Deep",
          "layer": 20
        }
      ]
    })";
    // The persistent root is left out, and a reference to it with it.
    EXPECT_EQ(vk::WriteSceneFile(world), scene + "\n  ]\n}\n");
    std::string withKeeper = scene + R"(,
    {
      "name": "Keeper"
    }
  ]
}
)";
    // 13 is the length of "later": null with its quotes, colon and space: 7 + 2 + 4.
    withKeeper.replace(withKeeper.find("\"later\": null"), 13, "\"later\": \"/Keeper\"");
    // The second argument asks for the persistent roots as well.
    EXPECT_EQ(vk::WriteSceneFile(world, true), withKeeper);
}

TEST_F(SceneWriter, RotationsSetInCodeAreWrittenAsAnglesThatReadBackAsWritten) {
    // Angles read from a quaternion are not the ones it was made from to the
    // last bit, least of all near looking straight up or down (x = 90, 270).
    std::vector<vk::Quat> rotations;
    for (int i = 0; i < 300; ++i) {
        const float n = static_cast<float>(i);
        const float offPole = 0.05f + 0.005f * n;
        // The three kinds take turns by i % 3: just short of 90, just past 270, and a sweep
        // through several full turns. The distance from the pole grows from 0.05 to about 1.5
        // degrees; i = 0 gives x = 89.95 and i = 1 gives 270.055.
        const float x[] = {90 - offPole, 270 + offPole, 3.3f * n};
        rotations.push_back(vk::Euler(x[i % 3], 37.3f * n, 11.1f * n));
        world.CreateObject("Turned").GetTransform().SetLocalRotation(rotations.back());
    }
    const std::string text = vk::WriteSceneFile(world);
    vk::World second;
    Build(text, second);
    // Exact for the text, although the rotations below may differ a little: angles that were
    // written once must not change when they are read and written again.
    EXPECT_EQ(vk::WriteSceneFile(second), text);
    const std::vector<vk::GameObject*> read = second.GetRootObjects();
    // All the objects share one name, so they are paired with their rotations by position among
    // the roots; the sizes must agree before indexing.
    ASSERT_EQ(read.size(), rotations.size());
    // Keeps only the largest error, so a failure reports one number and not up to 300 lines.
    float worst = 0;
    for (size_t n = 0; n < read.size(); ++n)
        worst =
            std::max(worst, vk::Angle(read[n]->GetTransform().GetLocalRotation(), rotations[n]));
    EXPECT_LT(worst, 0.005f) << "degrees";
}

TEST_F(SceneWriter, ValuesAFileCannotHoldAreWrittenSoThatTheLoaderNamesThem) {
    // A second world, so that the probe can point at an object that exists but has no place in the
    // written scene.
    vk::World other;
    auto& probe = world.CreateObject("Probe").AddComponent<SceneProbe>();
    probe.speed = std::numeric_limits<float>::quiet_NaN();  // JSON has no NaN
    probe.mood = static_cast<vktest::SceneMood>(5);         // no name to write
    probe.label = "a\xFF-\xC3";                             // not UTF-8
    probe.target = &other.CreateObject("Elsewhere");        // no path in this scene
    const std::string text = vk::WriteSceneFile(world);

    // Each byte that forms no valid UTF-8 becomes U+FFFD, the bytes EF BF BD: the lone FF, and C3,
    // which starts a two-byte character that never ends. The "a" and "-" around them stay.
    EXPECT_THAT(text, HasSubstr("\"label\": \"a\xEF\xBF\xBD-\xEF\xBF\xBD\","));
    EXPECT_THAT(text, HasSubstr(R"("target": null,)"));
    EXPECT_EQ(Parse(text), nullptr);
    std::vector<std::string> where;
    for (const vk::SceneError& e : errors) where.push_back(e.where);
    // Only two of the four values are refused. The label and the target were replaced by text and
    // null that load without error, so those losses show in the written file alone.
    EXPECT_EQ(where, (std::vector<std::string>{"/objects/0/components/0/fields/speed",
                                               "/objects/0/components/0/fields/mood"}))
        << Errors();
}

// Tolerance for rotations: the file holds Euler angles, the world quaternions.
void ExpectRotation(const vk::GameObject& object, vk::Vec3 degrees) {
    // Compares the rotations themselves, since different sets of Euler angles can describe the
    // same one.
    EXPECT_LT(vk::Angle(object.GetTransform().GetLocalRotation(), vk::Euler(degrees)), 0.001f)
        << object.GetPath();
}

// What round-trip.json holds, checked in `w`; references must reach the objects of `w`.
void ExpectRoundTripScene(vk::World& w) {
    vk::GameObject* probeObject = w.Find("/Probe");
    vk::GameObject* inner = w.Find("/Probe/Inner");
    vk::GameObject* helpers = w.Find("/Helpers");
    vk::GameObject* first = w.Find("/Helpers/First");
    vk::GameObject* second = w.Find("/Helpers/Second");
    vk::GameObject* lamp = w.Find("/Lamp");
    vk::GameObject* bulb = w.Find("/Lamp/Bulb");
    // Everything below dereferences these. A failed ASSERT leaves only this function, not the test
    // that called it, so the caller carries on with its next check.
    ASSERT_TRUE(probeObject && inner && helpers && first && second && lamp && bulb);
    ASSERT_EQ(w.GetRootObjects().size(), 3u);

    EXPECT_EQ(probeObject->GetTag(), "Player");
    EXPECT_EQ(probeObject->GetLayer(), 5);
    EXPECT_EQ(helpers->GetLayer(), 9);
    EXPECT_FALSE(inner->IsActiveSelf());
    EXPECT_EQ(probeObject->GetTransform().GetLocalPosition(), (vk::Vec3{1.5f, -2, 0.1f}));
    EXPECT_EQ(probeObject->GetTransform().GetLocalScale(), (vk::Vec3{2, 2, 0.5f}));
    ExpectRotation(*probeObject, {10, 20, 30});
    ExpectRotation(*inner, {120, 45, 0});
    // An x of 90 is the pole, where y and z turn about the same axis and the angles read back are
    // not unique.
    ExpectRotation(*second, {90, 30, 0});
    ExpectRotation(*lamp, {0, 0, 33.3f});

    const auto& components = probeObject->GetAllComponents();
    ASSERT_EQ(components.size(), 3u);
    // The casts go by position, so they check that the order of the components is kept, not only
    // that each is there.
    auto* rect = dynamic_cast<vk::RectTransform*>(components[0].get());
    auto* probe = dynamic_cast<SceneProbe*>(components[1].get());
    auto* disabled = dynamic_cast<SceneTarget*>(components[2].get());
    ASSERT_TRUE(rect && probe && disabled);
    EXPECT_FALSE(disabled->IsEnabled());
    EXPECT_EQ(rect->anchorMin, (vk::Vec2{0, 0}));
    EXPECT_EQ(rect->anchorMax, (vk::Vec2{1, 1}));
    EXPECT_EQ(rect->pivot, (vk::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(rect->sizeDelta, (vk::Vec2{-20, 0.25f}));

    EXPECT_EQ(probe->note, "from the base type");
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, 42);
    // Compared exactly: the short form 0.1 in the file has to give back the very same float, and
    // the double below the very same double.
    EXPECT_EQ(probe->speed, 0.1f);
    EXPECT_EQ(probe->precise, 0.1);
    EXPECT_EQ(probe->label, "quote \" backslash \\ tab \t line \n bell \a \xC3\xA9");
    EXPECT_EQ(probe->mood, vktest::SceneMood::Panic);
    // This and the next line hold very small and very large values, which must keep their sign and
    // exponent in the text.
    EXPECT_EQ(probe->size, (vk::Vec2{3.25f, -1e-7f}));
    EXPECT_EQ(probe->offset, (vk::Vec3{1e20f, -0.3f, 7}));
    // Exact again, although the written text says 0.5019608 for 128 / 255 and 0.2509804 for 64 /
    // 255.
    EXPECT_EQ(probe->tint, (vk::Color{1, 128 / 255.0f, 0, 64 / 255.0f}));
    EXPECT_EQ(probe->target.Get(), bulb);
    EXPECT_EQ(probe->helper.Get(), second->GetComponent<SceneTarget>());
    ASSERT_EQ(probe->helpers.size(), 3u);
    EXPECT_EQ(probe->helpers[0].Get(), first->GetComponent<SceneTarget>());
    // An empty slot in the middle keeps its place; dropping it would move the third helper to
    // index 1.
    EXPECT_FALSE(probe->helpers[1]);
    EXPECT_EQ(probe->helpers[2].Get(), inner->GetComponent<SceneTarget>());
    EXPECT_EQ(probe->unlocks, (std::array<int, 3>{3, 0, 7}));
    EXPECT_EQ(probe->orbit.radius, 2.5f);
    EXPECT_EQ(probe->orbit.laps, 4);
    EXPECT_EQ(probe->orbit.centre.Get(), helpers);
    EXPECT_EQ(probe->GetVolume(), 11);

    // The prefab instance: overridden fields, the prefab's own references, a changed and an added
    // child.
    auto* lampProbe = lamp->GetComponent<SceneProbe>();
    ASSERT_TRUE(lampProbe);
    EXPECT_EQ(lamp->GetTransform().GetLocalPosition(), (vk::Vec3{0, 3, 0}));
    EXPECT_EQ(lampProbe->count, 5);
    EXPECT_EQ(lampProbe->label, "overridden");
    EXPECT_EQ(lampProbe->target.Get(), bulb);
    EXPECT_EQ(lampProbe->helper.Get(), bulb->GetComponent<SceneTarget>());
    EXPECT_FALSE(bulb->IsActiveSelf());
    // Bulb comes from the prefab and Shade is added by the instance, so Shade follows at index 1.
    ASSERT_EQ(lamp->GetTransform().GetChildCount(), 2);
    EXPECT_EQ(lamp->GetTransform().GetChild(1)->GetGameObject().GetName(), "Shade");

    // The bindings reach this world's objects, in order.
    Journal().clear();
    // This changes the world: the second binding switches Second off. Any text to be compared must
    // therefore be written before this function runs, and a world can be checked this way only
    // once.
    probe->onPress.Invoke();
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"First.Take(7)", "Second.OnDisable", "First.Ping"}));
    EXPECT_FALSE(second->IsActiveSelf());
}

TEST_F(SceneWriter, AWrittenSceneReadsBackToTheSameSceneAndTheSameText) {
    std::unique_ptr<vk::SceneFile> file =
        vk::SceneFile::Load(Fixture("round-trip.json"), PrefabDir(), errors);
    ASSERT_TRUE(file) << Errors();
    file->Instantiate(world);
    const std::string text = vk::WriteSceneFile(world);

    vk::World second;
    Build(text, second);
    // Compared before the checks below, whose bindings alter both worlds.
    EXPECT_EQ(vk::WriteSceneFile(second), text);
    {
        // Both passes run the same checks, so the trace tells a loading fault from one that came
        // in with writing.
        SCOPED_TRACE("read from the fixture");
        ExpectRoundTripScene(world);
    }
    {
        SCOPED_TRACE("read from what was written");
        ExpectRoundTripScene(second);
    }

    // How values are written: shortest float forms, component references with their
    // type, bindings as calls, angles that read back as written, escapes, no read-only values.
    EXPECT_THAT(text, HasSubstr(R"("speed": 0.1,)"));
    EXPECT_THAT(text, HasSubstr(R"("precise": 0.1,)"));
    EXPECT_THAT(text, HasSubstr(R"("tint": [1, 0.5019608, 0, 0.2509804],)"));
    EXPECT_THAT(text, HasSubstr(R"("rotation": [10, 20, 30])"));
    EXPECT_THAT(text,
                HasSubstr(R"("helper": {"path": "/Helpers/Second", "type": "SceneTarget"},)"));
    EXPECT_THAT(
        text,
        HasSubstr(R"({"target": "/Helpers/First", "call": "SceneTarget.Take", "argument": 7},)"));
    EXPECT_THAT(text, HasSubstr(R"({"target": "/Helpers/Second", "setActive": false},)"));
    EXPECT_THAT(text, HasSubstr(R"("label": "quote \" backslash \\ tab \t line \n bell \u0007 )"
                                "\xC3\xA9\""));
    EXPECT_THAT(text, HasSubstr(R"("orbit": {"radius": 2.5, "laps": 4, "centre": "/Helpers"},)"));
    EXPECT_THAT(text, Not(HasSubstr("twice")));
}

}  // namespace
