// Hostile scene files: numbers a field cannot hold, names that break paths,
// files that cannot be read, and prefabs that nest or multiply without end.
// Each is refused with the file, the place and the reason, before memory or
// the stack grows with it.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scene_types.h"

namespace {

namespace fs = std::filesystem;

class SceneLimits : public ::testing::Test, public vktest::SceneContext {
protected:
    SceneLimits() {
        dir = fs::temp_directory_path() /
              ("vessik-scene-limits-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "prefabs");
    }
    ~SceneLimits() override { fs::remove_all(dir); }

    void WritePrefab(const std::string& name, const std::string& text) {
        std::ofstream(dir / "prefabs" / (name + ".json")) << text;
    }
    std::unique_ptr<vk::SceneFile> ParseWithPrefabs(const std::string& text) {
        errors.clear();
        return vk::SceneFile::Parse(text, "test.json", (dir / "prefabs").string(), errors);
    }
    // The one error of a refused file.
    const vk::SceneError& OnlyError() {
        EXPECT_EQ(errors.size(), 1u) << Errors();
        static const vk::SceneError none;
        return errors.empty() ? none : errors[0];
    }

    fs::path dir;
};

std::string Probe(const std::string& fields) {
    return "{\"objects\": [\n{\"name\": \"Probe\", \"components\": [{\"type\": \"SceneProbe\", "
           "\"fields\": {" +
           fields + "}}]}]}";
}

const std::string kField = "/objects/0/components/0/fields/";

TEST_F(SceneLimits, NumbersAFieldCannotHoldAreNamedAsWrittenWithTheirLine) {
    struct Case {
        std::string text;
        std::string where;
        std::string message;  // a part of it
    };
    const Case cases[] = {
        // A float given 1e39 became infinity, and the navigation build turned it into NaN cells.
        {Probe(R"("speed": 1e39)"), kField + "speed", "the number 1e39 is out of range (a float"},
        {Probe(R"("speed": -4e38)"), kField + "speed", "-4e38 is out of range"},
        // A part of a vector or a colour is a float too.
        {Probe(R"("offset": [0, 0, 1e39])"), kField + "offset/2", "1e39 is out of range"},
        {Probe(R"("tint": [1, 1e300, 1])"), kField + "tint/1", "1e300 is out of range"},
        // So is a part of a transform.
        {"{\"objects\": [\n{\"name\": \"A\", \"transform\": {\"position\": [1e39, 0, 0]}}]}",
         "/objects/0/transform/position/0", "1e39 is out of range"},
        // An int out of range says where it is written, not only its JSON pointer.
        {Probe(R"("count": 1e30)"), kField + "count", "1e30 is out of range (-2147483648 to "},
        // A whole number past 64 bits is a JSON error, located like any other (it had no place).
        {Probe(R"("count": 99999999999999999999)"), "line 2, column 77",
         "the number 99999999999999999999 is out of range"},
        {Probe(R"("speed": 1e400)"), "line 2, column 77", "the number 1e400 is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parse(c.text), nullptr);
        const vk::SceneError& e = OnlyError();
        EXPECT_EQ(e.where, c.where);
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
        if (c.where.starts_with("/")) {
            EXPECT_NE(e.message.find(", at line 2, column "), std::string::npos) << e.message;
        }
    }
    // A double holds what a float cannot.
    EXPECT_NE(Parse(Probe(R"("precise": 1e39)")), nullptr) << Errors();
}

TEST_F(SceneLimits, NumbersSetInCodeMustBeFiniteForTheField) {
    vk::GameObject& object = world.CreateObject("Probe");
    vktest::SceneProbe* probe = &object.AddComponent<vktest::SceneProbe>();
    const vk::TypeInfo* type = vk::Registry::Get().Find<vktest::SceneProbe>();
    ASSERT_TRUE(type);
    struct Case {
        const char* field;
        vk::Value value;
    };
    const Case cases[] = {
        // Infinity, NaN and a double past a float's range, in a float field.
        {"speed", vk::Value::Float(HUGE_VAL)},
        {"speed", vk::Value::Float(std::nan(""))},
        {"speed", vk::Value::Float(1e39)},
        // Infinity in a double field.
        {"precise", vk::Value::Float(-HUGE_VAL)},
        // A NaN part of a vector and of a colour.
        {"offset", vk::Value::FromVec3({0, std::nanf(""), 0})},
        {"tint", vk::Value::FromColor({1, 1, HUGE_VALF, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.ToString());
        std::string error;
        EXPECT_FALSE(type->FindField(c.field)->set(probe, c.value, &error));
        EXPECT_NE(error.find("finite"), std::string::npos) << error;
    }
    EXPECT_EQ(probe->speed, 0.0f);
}

TEST_F(SceneLimits, ObjectNamesThatBreakPathsAreRefused) {
    WritePrefab("door", R"({"object": {"name": "Door"}})");
    struct Case {
        std::string text;
        std::string where;
        std::string message;
    };
    const Case cases[] = {
        // "/Root/Child" paths split at the '/': "/A/B" named B below A, not this object.
        {R"({"objects": [{"name": "A/B"}]})", "/objects/0/name", "holds a '/'"},
        // An empty name is no step of a path.
        {R"({"objects": [{"name": ""}]})", "/objects/0/name", "cannot be empty"},
        // Control characters: a tab, a line break, DEL.
        {R"({"objects": [{"name": "Tab\tbed"}]})", "/objects/0/name", "control characters"},
        {R"({"objects": [{"name": "A", "children": [{"name": "two\nlines"}]}]})",
         "/objects/0/children/0/name", "control characters"},
        {"{\"objects\": [{\"name\": \"del\x7f\"}]}", "/objects/0/name", "control characters"},
        // A prefab instance's new name too.
        {R"({"objects": [{"prefab": "door", "name": "Front/Back"}]})", "/objects/0/name",
         "holds a '/'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseWithPrefabs(c.text), nullptr);
        const vk::SceneError& e = OnlyError();
        EXPECT_EQ(e.file, "test.json");
        EXPECT_EQ(e.where, c.where);
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
    }
    // Spaces, dots and letters beyond ASCII are names like any other.
    EXPECT_NE(ParseWithPrefabs(R"({"objects": [{"name": "Main Camera (1).é"}]})"), nullptr)
        << Errors();
}

TEST_F(SceneLimits, AFileThatCannotBeReadSaysWhy) {
    fs::create_directories(dir / "folder.json");
    fs::create_directories(dir / "prefabs" / "hollow.json");
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        std::string message;
    };
    const Case cases[] = {
        // The system's reason, not "Error reading the file".
        {dir / "missing.json", "cannot read the file: No such file or directory"},
        {dir / "folder.json", "cannot read the file: it is a folder"},
        // A FIFO blocked the load until something wrote to it.
        {dir / "pipe.json", "cannot read the file: it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        errors.clear();
        EXPECT_EQ(vk::SceneFile::Load(c.path.string(), (dir / "prefabs").string(), errors),
                  nullptr);
        const vk::SceneError& e = OnlyError();
        EXPECT_EQ(e.file, c.path.string());
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
    }
    // A prefab that is there but cannot be read is not "not found".
    EXPECT_EQ(ParseWithPrefabs(R"({"objects": [{"prefab": "hollow"}]})"), nullptr);
    const vk::SceneError& e = OnlyError();
    EXPECT_EQ(e.where, "/objects/0/prefab");
    EXPECT_NE(e.message.find("prefab \"hollow\": cannot read "), std::string::npos) << e.message;
    EXPECT_NE(e.message.find("it is a folder"), std::string::npos) << e.message;
}

TEST_F(SceneLimits, ALongChainOfPrefabsStopsAtTheDepthLimit) {
    // 6,000 prefabs each holding the next overflowed the stack (a crash, in --check too).
    const int count = 6000;
    for (int n = 0; n < count; ++n)
        WritePrefab("p" + std::to_string(n),
                    n + 1 < count ? R"({"object": {"prefab": "p)" + std::to_string(n + 1) + "\"}}"
                                  : R"({"object": {"name": "End"}})");
    EXPECT_EQ(ParseWithPrefabs(R"({"objects": [{"prefab": "p0"}]})"), nullptr);
    const vk::SceneError& e = OnlyError();
    // The 32nd prefab's instance of the 33rd is refused, in its own file.
    EXPECT_TRUE(e.file.ends_with("/p31.json")) << e.file;
    EXPECT_EQ(e.where, "/object/prefab");
    EXPECT_NE(e.message.find("\"p32\" would nest prefabs 33 deep"), std::string::npos) << e.message;
    EXPECT_NE(e.message.find("(32): p0 -> ... -> p31 -> p32"), std::string::npos) << e.message;
}

TEST_F(SceneLimits, PrefabsThatMultiplyStopAtTheObjectLimit) {
    // Each of 22 levels holds two of the next: 8 million objects (22 s and 2.3 GB; 26 levels
    // ran out of memory). Reading stops at the 100,001st object.
    const int levels = 22;
    for (int n = 0; n < levels; ++n) {
        const std::string next = "\"d" + std::to_string(n + 1) + "\"";
        WritePrefab("d" + std::to_string(n),
                    R"({"object": {"name": "D", "children": [{"prefab": )" + next +
                        R"(}, {"prefab": )" + next + "}]}}");
    }
    WritePrefab("d" + std::to_string(levels), R"({"object": {"name": "Leaf"}})");
    EXPECT_EQ(ParseWithPrefabs(R"({"objects": [{"prefab": "d0"}]})"), nullptr);
    const vk::SceneError& e = OnlyError();
    EXPECT_TRUE(e.file.find("/prefabs/d") != std::string::npos) << e.file;
    EXPECT_TRUE(e.where.starts_with("/object")) << e.where;
    EXPECT_NE(e.message.find("more than 100000 objects in the scene"), std::string::npos)
        << e.message;
}

TEST_F(SceneLimits, ManyFieldValuesAndDeepHierarchiesStopAtTheirLimits) {
    // A prefab of 1,000 field values, doubled 8 times: 256,000 values in 511 objects.
    std::string fields;
    for (int n = 0; n < 1000; ++n)
        fields += (n ? ", " : "") + ("\"f" + std::to_string(n) + "\": 1");
    WritePrefab("f8",
                R"({"object": {"name": "F", "components": [{"type": "SceneProbe", "fields": {)" +
                    fields + "}}]}}");
    for (int n = 0; n < 8; ++n) {
        const std::string next = "\"f" + std::to_string(n + 1) + "\"";
        WritePrefab("f" + std::to_string(n),
                    R"({"object": {"name": "D", "children": [{"prefab": )" + next +
                        R"(}, {"prefab": )" + next + "}]}}");
    }
    EXPECT_EQ(ParseWithPrefabs(R"({"objects": [{"prefab": "f0"}]})"), nullptr);
    const vk::SceneError& fieldError = OnlyError();
    EXPECT_TRUE(fieldError.file.ends_with("/f8.json")) << fieldError.file;
    EXPECT_NE(fieldError.message.find("more than 250000 field values"), std::string::npos)
        << fieldError.message;

    // 200 objects each the child of the one before: refused at the 129th level.
    std::string deep = R"({"name": "L"})";
    for (int n = 0; n < 199; ++n) deep = R"({"name": "L", "children": [)" + deep + "]}";
    EXPECT_EQ(Parse("{\"objects\": [" + deep + "]}"), nullptr);
    const vk::SceneError& deepError = OnlyError();
    std::string where = "/objects/0";
    for (int n = 0; n < 128; ++n) where += "/children/0";
    EXPECT_EQ(deepError.where, where);
    EXPECT_NE(deepError.message.find("nest more than 128 levels"), std::string::npos)
        << deepError.message;
}

}  // namespace
