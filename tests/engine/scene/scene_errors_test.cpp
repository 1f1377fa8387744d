// Scene files with mistakes: each is refused with the place and the reason.

#include <gtest/gtest.h>

#include "tests/support/scene_types.h"

namespace {

struct Row {
    std::string text;
    std::string where;
    std::string message;             // a part of it
    std::string file = "test.json";  // the end of the file name the error gives
};

class SceneErrors : public ::testing::Test, public vktest::SceneContext {
protected:
    // The file is refused with exactly one error, the row's.
    void ExpectRefused(const Row& row) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Parse(row.text), nullptr);
        ASSERT_EQ(errors.size(), 1u) << Errors();
        const vk::SceneError& e = errors[0];
        EXPECT_TRUE(e.file.ends_with(row.file)) << e.file;
        EXPECT_EQ(e.where, row.where);
        EXPECT_NE(e.message.find(row.message), std::string::npos) << e.message;
    }
};

// A scene whose probe has the given fields, beside a helper and two siblings of one name.
std::string Probe(const std::string& fields) {
    return R"({"objects": [
        {"name": "Probe", "components": [{"type": "SceneProbe", "fields": {)" +
           fields + R"(}}]},
        {"name": "Helper", "components": [{"type": "SceneTarget"}]},
        {"name": "Twin"}, {"name": "Twin"}]})";
}

// The probe's onPress holding one binding.
std::string Binding(const std::string& binding) {
    return Probe(R"("onPress": [)" + binding + "]");
}

const std::string kField = "/objects/0/components/0/fields/";

TEST_F(SceneErrors, EachMistakeIsNamedWithItsPlace) {
    const std::string prefabs = PrefabDir() + "/";
    const Row rows[] = {
        // A trailing comma: the syntax error is located by line and column.
        {"{\"objects\": [\n  {\"name\": \"A\",}\n]}", "line 2, column 16", "not valid JSON"},
        // The top of a scene file is an object.
        {"[1, 2]", "", "a scene file is an object"},
        // So is every entry of "objects".
        {R"({"objects": [3]})", "/objects/0", "an object expected, found a number"},
        // A key the format does not know.
        {R"({"objects": [{"name": "A", "colour": "red"}]})", "/objects/0/colour",
         "unknown key \"colour\""},
        // Every object is named.
        {R"({"objects": [{"tag": "Player"}]})", "/objects/0", "needs a \"name\""},
        // A component type nobody registered.
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "/objects/0/components/0/type", "unknown component type \"Nope\""},
        // A field the type does not have.
        {Probe(R"("colour": 1)"), kField + "colour", "SceneProbe has no field \"colour\""},
        // A read-only property cannot be set.
        {Probe(R"("twiceCount": 4)"), kField + "twiceCount", "SceneProbe.twiceCount is read-only"},
        // Wrong value types, one for each kind of field: a number for a bool,
        {Probe(R"("flag": 1)"), kField + "flag", "true or false expected, found a number"},
        // a text for an int,
        {Probe(R"("count": "3")"), kField + "count", "a whole number expected, found a text"},
        // a bool for a float,
        {Probe(R"("speed": true)"), kField + "speed", "a number expected, found a boolean"},
        // a number for a text,
        {Probe(R"("label": 5)"), kField + "label", "a text expected, found a number"},
        // an enum's number instead of its name,
        {Probe(R"("mood": 3)"), kField + "mood", "an enum name expected, found a number"},
        // a text for a vector2,
        {Probe(R"("size": "wide")"), kField + "size", "an array of 2 numbers expected"},
        // a text inside a vector3 (named by its index),
        {Probe(R"("offset": [1, "up", 3])"), kField + "offset/1",
         "a number expected, found a text"},
        // a bool for a colour,
        {Probe(R"("tint": true)"), kField + "tint", "a colour is \"#rrggbb\""},
        // a number for an object reference,
        {Probe(R"("target": 5)"), kField + "target",
         "an object path or null expected, found a number"},
        // a number for a component reference,
        {Probe(R"("helper": 5)"), kField + "helper", "a component reference is a path"},
        // an object for an array,
        {Probe(R"("helpers": {})"), kField + "helpers", "an array expected, found an object"},
        // a bool as an array's element,
        {Probe(R"("helpers": [true])"), kField + "helpers/0", "a component reference is a path"},
        // a fraction inside a fixed-size int array,
        {Probe(R"("unlocks": [1, 2, 2.5])"), kField + "unlocks/2", "a whole number expected"},
        // a number for a record,
        {Probe(R"("orbit": 3)"), kField + "orbit",
         "an object of field values expected, found a number"},
        // a record field the record does not have,
        {Probe(R"("orbit": {"laps": 1, "speed": 2})"), kField + "orbit/speed",
         "SceneOrbit has no field \"speed\""},
        // an object for an event,
        {Probe(R"("onPress": {})"), kField + "onPress",
         "an array of bindings expected, found an object"},
        // and a number for one of its bindings.
        {Binding("3"), kField + "onPress/0", "a binding object expected, found a number"},
        // A whole number that does not fit the field.
        {Probe(R"("count": 1e12)"), kField + "count", "the number 1000000000000 is out of range"},
        // A fraction for an int.
        {Probe(R"("count": 2.5)"), kField + "count", "a whole number expected, found a number"},
        // An enum name that is not one, with the names it could be.
        {Probe(R"("mood": "Sleepy")"), kField + "mood",
         "\"Sleepy\" is not a name of SceneMood (Calm, Alert, Panic)"},
        // A vector of the wrong length.
        {Probe(R"("offset": [1, 2])"), kField + "offset", "an array of 3 numbers expected"},
        // Fixed-size arrays need their length.
        {Probe(R"("unlocks": [1, 2])"), kField + "unlocks",
         "an array of 3 elements expected, found 2"},
        // A colour of six hex digits but one,
        {Probe(R"("tint": "#12345")"), kField + "tint", "a colour is \"#rrggbb\""},
        // one with a letter that is no hex digit,
        {Probe(R"("tint": "#12x456")"), kField + "tint", "\"#12x456\" is not a hex colour"},
        // one of two channels.
        {Probe(R"("tint": [1, 0])"), kField + "tint", "a colour is \"#rrggbb\""},
        // A dangling reference from the roots,
        {Probe(R"("target": "/Nowhere")"), kField + "target", "\"/Nowhere\": no object /Nowhere"},
        // one relative to the object holding the component,
        {Probe(R"("target": "./Hand")"), kField + "target", "\"./Hand\": no object ./Hand"},
        // and a plain name, which is no path.
        {Probe(R"("target": "Helper")"), kField + "target", "a path starts with \"/\""},
        // Two siblings of one name.
        {Probe(R"("target": "/Twin")"), kField + "target",
         "the path is ambiguous: 2 objects are /Twin"},
        // The same for a component reference.
        {Probe(R"("helper": "/Twin")"), kField + "helper", "the path is ambiguous"},
        // A component reference to an object without a component of the field's type,
        {Probe(R"("helper": "/Probe")"), kField + "helper",
         "\"/Probe\" has no SceneTarget component"},
        // one naming a type that is not the field's,
        {Probe(R"("helper": {"path": "/Helper", "type": "SceneProbe"})"), kField + "helper/type",
         "SceneProbe is not a SceneTarget"},
        // and one inside an array (named by its index).
        {Probe(R"("helpers": ["/Helper", "/Probe"])"), kField + "helpers/1",
         "\"/Probe\" has no SceneTarget"},
        // A binding calling a method the type does not have,
        {Binding(R"({"target": "/Helper", "call": "SceneTarget.Jump"})"), kField + "onPress/0/call",
         "SceneTarget has no method \"Jump\""},
        // one without the int its method takes,
        {Binding(R"({"target": "/Helper", "call": "SceneTarget.Take"})"), kField + "onPress/0",
         "SceneTarget.Take takes an int: the binding needs an \"argument\""},
        // one with an int its method does not take,
        {Binding(R"({"target": "/Helper", "call": "SceneTarget.Ping", "argument": 2})"),
         kField + "onPress/0/argument", "SceneTarget.Ping takes no argument"},
        // one that both calls and switches,
        {Binding(R"({"target": "/Helper", "call": "SceneTarget.Ping", "setActive": true})"),
         kField + "onPress/0", "a binding has either \"call\" or \"setActive\""},
        // one whose target lacks the type it calls,
        {Binding(R"({"target": "/Probe", "call": "SceneTarget.Ping"})"),
         kField + "onPress/0/target", "\"/Probe\" has no SceneTarget component"},
        // and one without a target.
        {Binding(R"({"call": "SceneTarget.Ping"})"), kField + "onPress/0",
         "a binding needs a \"target\""},
        // A prefab with no file,
        {R"({"objects": [{"prefab": "missing"}]})", "/objects/0/prefab",
         "prefab \"missing\" not found"},
        // a cycle (a holds b, b holds a), named in the file that closes it,
        {R"({"objects": [{"prefab": "cycle-a"}]})", "/object/children/0/prefab",
         "prefab cycle: cycle-a -> cycle-b -> cycle-a", prefabs + "cycle-b.json"},
        // a name that would leave the prefab folder, from its top or its root,
        {R"({"objects": [{"prefab": "../x"}]})", "/objects/0/prefab",
         "a prefab is named by letters"},
        {R"({"objects": [{"prefab": "/etc/x"}]})", "/objects/0/prefab",
         "a prefab is named by letters"},
        // an empty folder name,
        {R"({"objects": [{"prefab": "garden//gate"}]})", "/objects/0/prefab",
         "a prefab is named by letters"},
        // a mistake inside the prefab, named in its file,
        {R"({"objects": [{"prefab": "bad-field"}]})", "/object/components/0/fields/count",
         "a whole number expected, found a text", prefabs + "bad-field.json"},
        // and a file that is a scene, not a prefab.
        {R"({"objects": [{"prefab": "no-object"}]})", "",
         "a prefab file is an object with one \"object\"", prefabs + "no-object.json"},
        // A key given twice.
        {R"({"objects": [{"name": "A", "name": "B"}]})", "/objects/0/name",
         "the key \"name\" appears twice"},
        // "index" picks a prefab's component, so it means nothing elsewhere.
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneTarget", "index": 0}]}]})",
         "/objects/0/components/0/index", "this is no prefab instance"},
    };
    for (const Row& row : rows) ExpectRefused(row);
}

// Mistakes the loader lets through (it should name them like the others).
TEST_F(SceneErrors, MistakesInsideFieldValuesAreNamedToo) {
    const Row rows[] = {
        // A record's read-only property: accepted, then Instantiate throws std::bad_function_call.
        {Probe(R"("orbit": {"twice": 4})"), kField + "orbit/twice",
         "SceneOrbit.twice is read-only"},
        // A key given twice in a record or a binding: the last one wins without a word.
        {Probe(R"("orbit": {"laps": 1, "laps": 2})"), kField + "orbit/laps",
         "the key \"laps\" appears twice"},
        {Binding(R"({"target": "/Helper", "call": "SceneTarget.Ping", "target": "/Probe"})"),
         kField + "onPress/0/target", "the key \"target\" appears twice"},
        // Beyond the range of int64 the whole-number check converts out of range (undefined
        // behaviour) and reports "a whole number expected" instead.
        {Probe(R"("count": 1e30)"), kField + "count", "is out of range"},
    };
    for (const Row& row : rows) ExpectRefused(row);
}

TEST_F(SceneErrors, EveryMistakeOfAFileIsListed) {
    const std::string text = R"({"objects": [
        {"name": "A", "layer": "Nowhere", "transform": {"position": [1, 2]}},
        {"components": [{"type": "SceneProbe", "fields": {"count": 0.5, "target": "/B"}}]},
        {"name": "C", "children": [{"name": "D", "active": "yes"}]}
    ]})";
    EXPECT_EQ(Parse(text), nullptr);
    std::vector<std::string> where;
    for (const vk::SceneError& e : errors) where.push_back(e.where);
    EXPECT_EQ(where, (std::vector<std::string>{"/objects/0/layer", "/objects/0/transform/position",
                                               "/objects/1", "/objects/2/children/0/active",
                                               "/objects/1/components/0/fields/count",
                                               "/objects/1/components/0/fields/target"}))
        << Errors();
}

}  // namespace
