// Required fields: a scene that leaves one out, or sets it to null or "", is
// refused with the component's place; one that fills it is read.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/scene_types.h"

namespace {

// Its base holds a required reference too, so the check must walk the bases.
class NeedyBase : public vk::Component {
public:
    vk::ObjectRef anchor;
    static void Reflect(vk::TypeBuilder<NeedyBase>& t) {
        t.Field("anchor", &NeedyBase::anchor).Required("anchor");
    }
};

class Needy : public NeedyBase {
public:
    vk::Ref<vktest::SceneTarget> helper;
    std::string kind = "brass";  // a key door's key type, say
    int count = 0;
    static void Reflect(vk::TypeBuilder<Needy>& t) {
        t.Base<NeedyBase>()
            .Field("helper", &Needy::helper)
            .Field("kind", &Needy::kind)
            .Field("count", &Needy::count)
            .Required("helper")
            .Required("kind");
    }
};

class SceneRequired : public ::testing::Test, public vktest::SceneContext {
protected:
    SceneRequired() {
        vk::Registry::Get().Register<NeedyBase>("NeedyBase");
        vk::Registry::Get().Register<Needy>("Needy");
    }
};

// A Needy with the given fields, beside the helper its references may reach.
std::string Scene(const std::string& fields) {
    return R"({"objects": [
        {"name": "Helper", "components": [{"type": "SceneTarget"}]},
        {"name": "Holder", "components": [{"type": "Needy", "fields": {)" +
           fields + R"(}}]}]})";
}

TEST_F(SceneRequired, ARequiredFieldLeftEmptyIsRefusedAtItsPlace) {
    struct Case {
        std::string fields;
        std::vector<std::string> errors;  // "where: message", in order; none: the scene is read
    };
    const std::string at = "/objects/1/components/0";
    const Case cases[] = {
        // Every required field given: read.
        {R"("helper": "/Helper", "anchor": "/Helper", "kind": "iron")", {}},
        // The type's own required field left out: named at the component.
        {R"("anchor": "/Helper", "kind": "iron")", {at + ": Needy.helper is required"}},
        // The base's required field left out: named with the type the scene wrote.
        {R"("helper": "/Helper", "kind": "iron")", {at + ": Needy.anchor is required"}},
        // Set to null: named at the field itself.
        {R"("helper": null, "anchor": "/Helper", "kind": "iron")",
         {at + "/fields/helper: Needy.helper is required; null leaves it empty"}},
        // An empty text is no value either, whatever the field's default.
        {R"("helper": "/Helper", "anchor": "/Helper", "kind": "")",
         {at + "/fields/kind: Needy.kind is required; \"\" leaves it empty"}},
        // Nothing given: each required field is its own error, the type's first.
        {R"("count": 2)",
         {at + ": Needy.helper is required", at + ": Needy.kind is required",
          at + ": Needy.anchor is required"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        std::unique_ptr<vk::SceneFile> file = Parse(Scene(c.fields));
        EXPECT_EQ(file == nullptr, !c.errors.empty()) << Errors();
        std::vector<std::string> got;
        for (const vk::SceneError& e : errors) got.push_back(e.where + ": " + e.message);
        EXPECT_EQ(got, c.errors);
    }
}

TEST_F(SceneRequired, AFilledRequiredReferenceReachesItsObject) {
    std::vector<vk::GameObject*> roots =
        Build(Scene(R"("helper": "/Helper", "anchor": "/Helper", "kind": "iron")"));
    ASSERT_EQ(roots.size(), 2u);
    Needy* needy = roots[1]->GetComponent<Needy>();
    ASSERT_TRUE(needy);
    EXPECT_EQ(needy->helper.Get(), roots[0]->GetComponent<vktest::SceneTarget>());
    EXPECT_EQ(needy->anchor.Get(), roots[0]);
}

// The prefab needy-holder fills all but "helper", which only a scene can give.
TEST_F(SceneRequired, APrefabLeavesItsRequiredFieldsToItsScenes) {
    std::vector<vk::SceneError> alone;
    EXPECT_TRUE(vk::SceneFile::LoadPrefab("needy-holder", PrefabDir(), alone));
    EXPECT_TRUE(alone.empty());

    struct Case {
        std::string instance;
        std::vector<std::string> errors;  // "where: message"; none: the scene is read
    };
    const Case cases[] = {
        // Placed as it is: the scene lacks the helper, named at the prefab's component.
        {R"({"prefab": "needy-holder"})",
         {"needy-holder.json /object/components/0: Needy.helper is required"}},
        // The scene fills it.
        {R"({"prefab": "needy-holder", "components": [{"type": "Needy", "fields": {"helper": "/Helper"}}]})",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instance);
        std::unique_ptr<vk::SceneFile> file =
            Parse(R"({"objects": [{"name": "Helper", "components": [{"type": "SceneTarget"}]}, )" +
                  c.instance + "]}");
        EXPECT_EQ(file == nullptr, !c.errors.empty()) << Errors();
        std::vector<std::string> got;
        for (const vk::SceneError& e : errors)
            got.push_back(std::filesystem::path(e.file).filename().string() + " " + e.where + ": " +
                          e.message);
        EXPECT_EQ(got, c.errors);
    }
}

TEST_F(SceneRequired, MarkingAFieldTheTypeLacksIsLogged) {
    struct Stray : vk::Component {};
    vk::TypeInfo& info = vk::Registry::Get().Register<Stray>("SceneRequiredStray");
    vk::TypeBuilder<Stray>(info).Required("ghost");
    ASSERT_EQ(vk::Log::GetLines().size(), 1u);
    EXPECT_NE(vk::Log::GetLines()[0].text.find("SceneRequiredStray has no field \"ghost\""),
              std::string::npos)
        << vk::Log::GetLines()[0].text;
}

}  // namespace
