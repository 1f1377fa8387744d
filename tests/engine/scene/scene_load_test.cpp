// Loading scene files into a world: fields before Awake, bindings, a refused switch.

#include <gtest/gtest.h>

#include "engine/scene/build_list.h"
#include "tests/support/scene_types.h"

using vktest::Journal;
using vktest::SceneProbe;

namespace {

using Lines = std::vector<std::string>;

// Runs scene JSON and fixture files through the loader into a live world, then checks what arrived
// there. The fixture supplies the world and the helpers that load into it, either straight from
// text or by way of the build list and a frame. Evidence comes from the fields of the loaded
// components and from three shared records: the sightings of SceneWatcher, the Journal and the
// log. A test that measures one step clears the Journal after loading and before that step.
class SceneLoad : public ::testing::Test, public vktest::SceneContext {};

TEST_F(SceneLoad, FieldsAreFilledInBeforeAwakeEvenWithReferencesToLaterObjects) {
    Build(R"({"objects": [
        {"name": "Watcher", "components": [
            {"type": "SceneWatcher", "fields": {"level": 4, "later": "/Later", "helper": "/Later"}}]},
        {"name": "Later", "components": [{"type": "SceneTarget"}]}
    ]})");
    // The scene has one watcher, so one sighting is due. The assertion also guards the [0] on the
    // next line.
    ASSERT_EQ(vktest::SceneWatcher::Sightings().size(), 1u);
    const vktest::SceneSighting& seen = vktest::SceneWatcher::Sightings()[0];
    EXPECT_EQ(seen.level, 4);
    // "/Later" stands after the watcher in the file, so both references can only be bound once
    // every object exists, and still before the sighting is taken.
    EXPECT_EQ(seen.later, "Later");
    EXPECT_EQ(seen.helper, "Later");
}

TEST_F(SceneLoad, BindingsCallTheirMethodsAndSwitchObjectsInOrder) {
    Build(R"({"objects": [
        {"name": "Button", "components": [{"type": "SceneProbe", "fields": {"onPress": [
            {"target": "/Left", "call": "SceneTarget.Take", "argument": 3},
            {"target": "/Right", "call": "SceneTarget.Ping"},
            {"target": "/Left", "setActive": false},
            {"target": "/Hidden", "setActive": true},
            {"target": "/Right", "call": "SceneTarget.Take", "argument": -8}]}}]},
        {"name": "Left", "components": [{"type": "SceneTarget"}]},
        {"name": "Right", "components": [{"type": "SceneTarget"}]},
        {"name": "Hidden", "active": false, "components": [{"type": "SceneWatcher"}]}
    ]})");
    vk::GameObject* button = world.Find("/Button");
    vk::GameObject* hidden = world.Find("/Hidden");
    ASSERT_TRUE(button && hidden);
    // Drops whatever loading wrote, so the comparison below sees the lines of Invoke alone.
    Journal().clear();

    button->GetComponent<SceneProbe>()->onPress.Invoke();
    // Five bindings give four lines: switching Hidden on writes none, because it carries a
    // SceneWatcher, which is counted by its sightings below. Left takes its 3 before the third
    // binding switches it off.
    EXPECT_EQ(Journal(), (Lines{"Left.Take(3)", "Right.Ping", "Left.OnDisable", "Right.Take(-8)"}));
    EXPECT_TRUE(hidden->IsActiveSelf());
    EXPECT_EQ(vktest::SceneWatcher::Sightings().size(), 1u) << "switched on, the object wakes";
}

TEST_F(SceneLoad, ASwitchToABrokenSceneLeavesTheCurrentOneRunning) {
    const std::string broken = Fixture("broken.json");
    // The order of this list gives the indices used below: 0 is Good, 1 is Broken.
    world.SetBuildList({vk::MakeSceneEntry("Good", Fixture("good.json"), PrefabDir()),
                        vk::MakeSceneEntry("Broken", broken, PrefabDir())});
    ASSERT_TRUE(world.LoadSceneNow(0));
    Frames(1);
    // A reference, not a raw pointer, so that it can still be tested after the frame even if the
    // object were destroyed.
    vk::ObjectRef keeper(world.Find("/Keeper"));
    ASSERT_TRUE(keeper);
    const int loads = world.GetLoadCount();
    Journal().clear();
    vk::Log::Clear();

    // True means only that the request was taken; what becomes of the switch shows after the next
    // frame.
    ASSERT_TRUE(world.LoadScene(1));
    Frames(1);
    EXPECT_EQ(world.GetActiveSceneIndex(), 0);
    EXPECT_EQ(world.GetLoadCount(), loads);
    EXPECT_TRUE(keeper);
    EXPECT_EQ(world.Find("/Fresh"), nullptr);
    EXPECT_EQ(Journal(), (Lines{"Keeper.Update"}))
        << "the scene ran its frame, nothing was unloaded";

    // One E/scene line for each mistake, with its place, and one saying the scene stays.
    Lines mistakes;
    // Counted, not flagged, so a message logged twice fails as well.
    int staying = 0;
    for (const vk::LogLine& line : vk::Log::GetLines()) {
        if (line.level != vk::LogLevel::Error || line.tag != "scene") continue;
        // The file's path differs between machines, so it is cut off together with the two
        // characters of ": ".
        if (line.text.starts_with(broken + ": "))
            mistakes.push_back(line.text.substr(broken.size() + 2));
        else if (line.text.find("staying in the current scene") != std::string::npos)
            ++staying;
    }
    // Both mistakes are reported, not just the first, and not in document order: the unknown key
    // in object 1 comes before the wrong value in object 0.
    EXPECT_EQ(
        mistakes,
        (Lines{"/objects/1/colour: unknown key \"colour\" of an object",
               "/objects/0/components/0/fields/count: a whole number expected, found a text"}));
    EXPECT_EQ(staying, 1);
}

// The core's integer codec takes every negative number for one out of range, and
// the loader's checks do not: the scene loads with the fields left as they were.
TEST_F(SceneLoad, NegativeNumbersReachIntFields) {
    // Three places an int can stand: a field of its own, the elements of a fixed array, and a
    // member of a nested struct.
    Build(R"({"objects": [{"name": "Probe", "components": [{"type": "SceneProbe", "fields": {
        "count": -42, "unlocks": [-1, 0, 1], "orbit": {"laps": -5}}}]}]})");
    ASSERT_NE(world.Find("/Probe"), nullptr);
    const SceneProbe* probe = world.Find("/Probe")->GetComponent<SceneProbe>();
    EXPECT_EQ(probe->count, -42);
    EXPECT_EQ(probe->unlocks, (std::array<int, 3>{-1, 0, 1}));
    EXPECT_EQ(probe->orbit.laps, -5);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(vk::Log::GetLines().empty()) << vk::Log::GetLines().front().text;
}

// Each pair of hex digits is one channel; without the fourth pair the colour is opaque.
TEST_F(SceneLoad, HexColoursFillEveryChannelTheyWrite) {
    struct Case {
        const char* text;
        vk::Color color;
    };
    // Worked through: "80" is 8 * 16 = 128, so green is 128 / 255, about 0.502; "40" is 64, so
    // alpha is about 0.251.
    const Case cases[] = {
        // three channels: alpha stays 1
        {"#ff8000", {1, 128 / 255.0f, 0, 1}},
        // the fourth pair is alpha
        {"#00ff0040", {0, 1, 0, 64 / 255.0f}},
        // capitals read as small letters
        {"#A0b0C0", {160 / 255.0f, 176 / 255.0f, 192 / 255.0f, 1}},
    };
    for (const Case& c : cases) {
        // A new world for each case, so "/Probe" can only find the object of this case.
        vk::World into;
        Build(R"({"objects": [{"name": "Probe", "components": [{"type": "SceneProbe", "fields": {
            "tint": ")" +
                  std::string(c.text) + R"("}}]}]})",
              into);
        ASSERT_NE(into.Find("/Probe"), nullptr) << c.text;
        const vk::Color tint = into.Find("/Probe")->GetComponent<SceneProbe>()->tint;
        EXPECT_EQ(tint, c.color) << c.text << ": " << tint.r << " " << tint.g << " " << tint.b
                                 << " " << tint.a;
        into.DestroyAll();
    }
}

}  // namespace
