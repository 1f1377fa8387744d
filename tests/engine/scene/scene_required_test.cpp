// Fields a type marks required: a scene file that leaves one out, or gives it
// null or "", is refused at the component, naming the field.

#include <gtest/gtest.h>

#include "tests/support/scene_types.h"

namespace {

// A base with a required text, and a type on it with a required reference.
class RequiredBase : public vk::Component {
public:
    std::string kind;
    static void Reflect(vk::TypeBuilder<RequiredBase>& t) {
        t.Field("kind", &RequiredBase::kind).Required("kind");
    }
};

class RequiredProbe : public RequiredBase {
public:
    vk::ObjectRef part;
    float size = 0;
    static void Reflect(vk::TypeBuilder<RequiredProbe>& t) {
        t.Base<RequiredBase>()
            .Field("part", &RequiredProbe::part)
            .Field("size", &RequiredProbe::size);
        t.Required("part");
    }
};

class SceneRequired : public ::testing::Test, public vktest::SceneContext {
protected:
    SceneRequired() {
        vk::Registry::Get().Register<RequiredBase>("RequiredBase");
        vk::Registry::Get().Register<RequiredProbe>("RequiredProbe");
    }
};

std::string Scene(const std::string& fields) {
    return R"({"objects": [{"name": "Part"}, {"name": "Probe", "components": [
        {"type": "RequiredProbe", "fields": {)" +
           fields + "}}]}]}";
}

TEST_F(SceneRequired, AMissingRequiredFieldIsRefusedAtItsComponent) {
    struct Case {
        std::string fields;
        std::vector<std::string> missing;  // the fields named, in order
    };
    const Case cases[] = {
        // Everything given: accepted.
        {R"("kind": "brass", "part": "/Part")", {}},
        // A field that is not required may be left out.
        {R"("kind": "brass", "part": "/Part", "size": 2)", {}},
        // The reference left out.
        {R"("kind": "brass")", {"part"}},
        // Given as null: as good as missing.
        {R"("kind": "brass", "part": null)", {"part"}},
        // The base's text given empty.
        {R"("kind": "", "part": "/Part")", {"kind"}},
        // Both missing: each is named.
        {R"("size": 1)", {"part", "kind"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        std::unique_ptr<vk::SceneFile> file = Parse(Scene(c.fields));
        EXPECT_EQ(file == nullptr, !c.missing.empty()) << Errors();
        ASSERT_EQ(errors.size(), c.missing.size()) << Errors();
        for (size_t n = 0; n < c.missing.size(); ++n) {
            EXPECT_TRUE(errors[n].file.ends_with("test.json"));
            EXPECT_EQ(errors[n].where, "/objects/1/components/0");
            EXPECT_NE(errors[n].message.find("RequiredProbe." + c.missing[n] + " is required"),
                      std::string::npos)
                << errors[n].message;
        }
    }
}

}  // namespace
