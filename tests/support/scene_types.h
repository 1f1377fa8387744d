#pragma once
// Component types for scene file tests: SceneProbe holds a field of every kind
// the registry knows, SceneTarget has methods for bindings to call, and
// SceneWatcher notes in Awake what its fields held. SceneContext registers
// them (with the engine's RectTransform) and points at the test fixtures.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/engine_types.h"
#include "engine/scene/scene_file.h"
#include "tests/support/world_context.h"

namespace vktest {

enum class SceneMood { Calm = 0, Alert = 3, Panic = 7 };

// A record held by value, with a reference inside and a read-only property
// that scene files cannot set.
struct SceneOrbit {
    float radius = 1;
    int laps = 0;
    vk::ObjectRef centre;
    int GetTwice() const { return laps * 2; }
};

// Journals "<object>.Ping", "<object>.Take(<n>)" and its OnDisable.
class SceneTarget : public vk::Component {
public:
    static void Reflect(vk::TypeBuilder<SceneTarget>& t) {
        t.Method("Ping", &SceneTarget::Ping).Method("Take", &SceneTarget::Take);
    }
    void Ping() { Journal().push_back(GetGameObject().GetName() + ".Ping"); }
    void Take(int n) {
        Journal().push_back(GetGameObject().GetName() + ".Take(" + std::to_string(n) + ")");
    }
    void OnDisable() override { Journal().push_back(GetGameObject().GetName() + ".OnDisable"); }
};

// A base type: its fields are written with those of the types built on it.
class SceneBase : public vk::Component {
public:
    std::string note;
    static void Reflect(vk::TypeBuilder<SceneBase>& t) { t.Field("note", &SceneBase::note); }
};

class SceneProbe : public SceneBase {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    double precise = 0;
    std::string label;
    SceneMood mood = SceneMood::Calm;
    vk::Vec2 size{};
    vk::Vec3 offset{};
    vk::Color tint{};
    vk::ObjectRef target;
    vk::Ref<SceneTarget> helper;
    std::vector<vk::Ref<SceneTarget>> helpers;
    std::array<int, 3> unlocks{};
    SceneOrbit orbit;
    vk::Event onPress;

    int GetVolume() const { return volume_; }
    void SetVolume(int volume) { volume_ = volume; }
    int GetTwiceCount() const { return count * 2; }

    static void Reflect(vk::TypeBuilder<SceneProbe>& t) {
        t.Base<SceneBase>()
            .Field("flag", &SceneProbe::flag)
            .Field("count", &SceneProbe::count)
            .Field("speed", &SceneProbe::speed)
            .Field("precise", &SceneProbe::precise)
            .Field("label", &SceneProbe::label)
            .Field("mood", &SceneProbe::mood)
            .Field("size", &SceneProbe::size)
            .Field("offset", &SceneProbe::offset)
            .Field("tint", &SceneProbe::tint)
            .Field("target", &SceneProbe::target)
            .Field("helper", &SceneProbe::helper)
            .Field("helpers", &SceneProbe::helpers)
            .Field("unlocks", &SceneProbe::unlocks)
            .Field("orbit", &SceneProbe::orbit)
            .Field("onPress", &SceneProbe::onPress)
            .Property("volume", &SceneProbe::GetVolume, &SceneProbe::SetVolume)
            .Property("twiceCount", &SceneProbe::GetTwiceCount);
    }

private:
    int volume_ = 0;
};

// What Awake found: the field `level` and the objects its references reach.
struct SceneSighting {
    int level = 0;
    std::string later;
    std::string helper;
};

class SceneWatcher : public vk::Component {
public:
    int level = 0;
    vk::ObjectRef later;
    vk::Ref<SceneTarget> helper;

    static std::vector<SceneSighting>& Sightings() {
        static std::vector<SceneSighting> sightings;
        return sightings;
    }
    static void Reflect(vk::TypeBuilder<SceneWatcher>& t) {
        t.Field("level", &SceneWatcher::level)
            .Field("later", &SceneWatcher::later)
            .Field("helper", &SceneWatcher::helper);
    }
    void Awake() override {
        Sightings().push_back({level, later ? later->GetName() : "",
                               helper ? helper->GetGameObject().GetName() : ""});
    }
};

class SceneContext : public WorldContext {
public:
    SceneContext() {
        vk::RegisterEngineTypes();
        auto& registry = vk::Registry::Get();
        registry.Enum<SceneMood>("SceneMood", {{"Calm", 0}, {"Alert", 3}, {"Panic", 7}});
        registry.Record<SceneOrbit>("SceneOrbit")
            .Field("radius", &SceneOrbit::radius)
            .Field("laps", &SceneOrbit::laps)
            .Field("centre", &SceneOrbit::centre)
            .Property("twice", &SceneOrbit::GetTwice);
        registry.Register<SceneTarget>("SceneTarget");
        registry.Register<SceneBase>("SceneBase");  // before the type built on it
        registry.Register<SceneProbe>("SceneProbe");
        registry.Register<SceneWatcher>("SceneWatcher");
        SceneWatcher::Sightings().clear();
        vk::Log::Clear();
    }

    static std::string Fixture(const std::string& name) {
        return std::string(VESSIK_SOURCE_DIR) + "/tests/fixtures/scenes/" + name;
    }
    static std::string PrefabDir() { return Fixture("prefabs"); }

    // Reads `text` as the file "test.json"; nullptr (and `errors`) when it has mistakes.
    std::unique_ptr<vk::SceneFile> Parse(std::string_view text) {
        errors.clear();
        return vk::SceneFile::Parse(text, "test.json", PrefabDir(), errors);
    }

    // Reads and instantiates `text` into `into`; fails the test on any mistake.
    std::vector<vk::GameObject*> Build(std::string_view text, vk::World& into) {
        std::unique_ptr<vk::SceneFile> file = Parse(text);
        EXPECT_TRUE(file) << Errors();
        return file ? file->Instantiate(into) : std::vector<vk::GameObject*>{};
    }
    std::vector<vk::GameObject*> Build(std::string_view text) { return Build(text, world); }

    // Every mistake, one a line, for failure messages.
    std::string Errors() const {
        std::string out;
        for (const vk::SceneError& e : errors) out += e.ToString() + "\n";
        return out;
    }

    std::vector<vk::SceneError> errors;
};

}  // namespace vktest
