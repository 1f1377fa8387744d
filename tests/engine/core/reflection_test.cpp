/*
 * Checks the type registry by reaching components through names and generic values. A component
 * describes its fields and methods to a TypeBuilder, registration turns that into a TypeInfo, and
 * the tests look fields and methods up there and use their setters, getters and call functions.
 * The fixture registers one component with many kinds of field, along with the enum and the record
 * it uses. The later tests register small types of their own to check refused registrations and
 * layer mask conversion. They share one registry, so a name or type registered by one test is
 * still there for the next in the same process.
 */
#include <gtest/gtest.h>

#include "engine/core/reflection.h"
#include "tests/support/world_context.h"

namespace {

// The values have a gap, so a name's position in the list differs from its number: Center is third
// but stands for 6.
enum class Anchor { Top = 0, Bottom = 1, Center = 6 };

struct Ring {
    // The defaults are not zero, which lets a test tell a member that was left alone from one that
    // was cleared.
    float radius = 3;
    float height = 2.5f;
};

class Panelish : public vk::Component {
public:
    bool shown = false;
    int count = 0;
    float speed = 1;
    std::string label;
    Anchor anchor = Anchor::Top;
    vk::Vec3 offset{};
    vk::Color tint{};
    vk::ObjectRef target;
    vk::Ref<vktest::Recorder> recorder;
    std::vector<vk::ObjectRef> items;
    std::array<int, 3> unlocks{};
    Ring ring;
    // Shared by all instances and not reset between tests, so a value written here outlasts the
    // test that wrote it.
    static int total;

    // The strings are the names by which the tests find members. Field "count" and method "Count"
    // differ in case alone, and they are looked up through separate functions.
    static void Reflect(vk::TypeBuilder<Panelish>& t) {
        t.Field("shown", &Panelish::shown)
            .Field("count", &Panelish::count)
            .Field("speed", &Panelish::speed)
            .Field("label", &Panelish::label)
            .Field("anchor", &Panelish::anchor)
            .Field("offset", &Panelish::offset)
            .Field("tint", &Panelish::tint)
            .Field("target", &Panelish::target)
            .Field("recorder", &Panelish::recorder)
            .Field("items", &Panelish::items)
            .Field("unlocks", &Panelish::unlocks)
            .Field("ring", &Panelish::ring)
            .StaticField("total", &Panelish::total)
            .Method("Show", &Panelish::Show)
            .Method("Count", &Panelish::Count);
    }
    void Show() { shown = true; }
    void Count(int n) { count = n; }
};
int Panelish::total = 0;

class Reflection : public ::testing::Test, public vktest::WorldContext {
protected:
    // The enum and the record are registered ahead of the component whose fields have those types.
    // A fixture is built anew for each test, so the same types are registered again under the same
    // names, and the lookup at the end must still give a usable type.
    Reflection() {
        auto& registry = vk::Registry::Get();
        registry.Enum<Anchor>("Anchor", {{"Top", 0}, {"Bottom", 1}, {"Center", 6}});
        registry.Record<Ring>("Ring").Field("radius", &Ring::radius).Field("height", &Ring::height);
        registry.Register<Panelish>("Panelish");
        type = registry.Find("Panelish");
    }

    // Returns the setter's own verdict, with the reason in error when the caller passes a string.
    // The field must be a registered name, because the lookup result is used without a null check.
    bool Set(vk::Component& c, const char* field, const vk::Value& value,
             std::string* error = nullptr) {
        return type->FindField(field)->set(&c, value, error);
    }

    const vk::TypeInfo* type = nullptr;
};

TEST_F(Reflection, EveryFieldKindIsWrittenThroughTheRegistry) {
    vk::GameObject& object = world.CreateObject("panel");
    Panelish& p = object.AddComponent<Panelish>();
    vktest::Recorder& r = world.CreateObject("rec").AddComponent<vktest::Recorder>();
    // A record value keeps its member names and their values in two parallel lists: keys[0]
    // "height" belongs to items[0], -1. The radius is left out on purpose, to see that it survives
    // the write.
    vk::Value ring;
    ring.kind = vk::ValueKind::Struct;
    ring.keys = {"height"};
    ring.items = {vk::Value::Float(-1)};

    EXPECT_TRUE(Set(p, "shown", vk::Value::Bool(true)));
    EXPECT_TRUE(Set(p, "count", vk::Value::Float(4)));  // a whole float is a whole number
    EXPECT_TRUE(Set(p, "speed", vk::Value::Int(2)));
    EXPECT_TRUE(Set(p, "label", vk::Value::String("Play")));
    // The name is translated through the registered pairs, giving 6. A setter that used the
    // position in the list would store 2.
    EXPECT_TRUE(Set(p, "anchor", vk::Value::String("Center")));
    EXPECT_TRUE(Set(p, "offset", vk::Value::FromVec3({1, 2, 3})));
    EXPECT_TRUE(
        Set(p, "target", vk::Value::Component(r.GetId())));  // a component stands for its object
    EXPECT_TRUE(Set(p, "recorder", vk::Value::Component(r.GetId())));
    // The vector starts empty and takes the length of the array. Its second element is an empty
    // value, which becomes an empty reference and is not refused.
    EXPECT_TRUE(
        Set(p, "items", vk::Value::Array({vk::Value::Object(object.GetId()), vk::Value()})));
    EXPECT_TRUE(Set(p, "ring", ring));
    // A static field belongs to no instance, so its setter is given a null object.
    EXPECT_TRUE(type->FindStaticField("total")->set(nullptr, vk::Value::Int(7), nullptr));

    EXPECT_TRUE(p.shown);
    EXPECT_EQ(p.count, 4);
    EXPECT_EQ(p.speed, 2.0f);
    EXPECT_EQ(p.label, "Play");
    EXPECT_EQ(p.anchor, Anchor::Center);
    EXPECT_EQ(p.offset, (vk::Vec3{1, 2, 3}));
    EXPECT_EQ(p.target.Get(), &r.GetGameObject());
    EXPECT_EQ(p.recorder.Get(), &r);
    // Stops the test here on a wrong size, since the next lines index into the vector.
    ASSERT_EQ(p.items.size(), 2u);
    EXPECT_EQ(p.items[0].Get(), &object);
    EXPECT_FALSE(p.items[1]);
    EXPECT_EQ(p.ring.radius, 3.0f) << "fields a record value does not name keep their value";
    EXPECT_EQ(p.ring.height, -1.0f);
    EXPECT_EQ(Panelish::total, 7);
    // Reading goes the other way: the getter yields the enum as its name, not as 6.
    EXPECT_EQ(type->FindField("anchor")->get(&p).ToString(), "Center");
}

TEST_F(Reflection, ValuesThatDoNotFitAreRefusedWithAReason) {
    Panelish& p = world.CreateObject("panel").AddComponent<Panelish>();
    // Supplies a component of the wrong type for the recorder field, which holds a reference to a
    // Recorder.
    Panelish& other = world.CreateObject("other").AddComponent<Panelish>();
    struct Case {
        const char* field;
        vk::Value value;
        const char* reason;
    };
    // The reasons are fragments to be found in the message, so the rest of its wording may change
    // freely. The shift starts from a long long because shifting a 32-bit int by 40 is undefined.
    const Case cases[] = {
        {"shown", vk::Value::Int(1), "bool expected"},                  // no numbers for switches
        {"count", vk::Value::Float(2.5), "whole number expected"},      // fraction into an int
        {"count", vk::Value::Int(1ll << 40), "out of range"},           // does not fit 32 bits
        {"label", vk::Value::Bool(true), "text expected"},              //
        {"anchor", vk::Value::String("Left"), "not a name of Anchor"},  // unknown enum name
        {"recorder", vk::Value::Component(other.GetId()), "is a Panelish"},  // wrong component type
        {"unlocks", vk::Value::Array({vk::Value::Int(1)}), "3 elements"},    // fixed length
        {"items", vk::Value::Array({vk::Value::Int(1)}), "element 0"},       // bad element named
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so that a reason left by an earlier one cannot satisfy
        // this check.
        std::string error;
        EXPECT_FALSE(Set(p, c.field, c.value, &error)) << c.field;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.field << ": " << error;
    }
    // Had 2.5 been cut to a whole number before it was refused, the field would hold 2.
    EXPECT_EQ(p.count, 0) << "a refused value leaves the field as it was";
}

TEST_F(Reflection, MethodsAndPerFrameStepsAreKnownByName) {
    Panelish& p = world.CreateObject("panel").AddComponent<Panelish>();
    const vk::MethodInfo* show = type->FindMethod("Show");
    const vk::MethodInfo* count = type->FindMethod("Count");
    // Both pointers are used below, so a missing method has to end the test here.
    ASSERT_TRUE(show && count);
    EXPECT_FALSE(show->takesInt);
    EXPECT_TRUE(count->takesInt);
    // Both kinds of method are called with the same arguments. Show takes no int, so the 0 is a
    // filler, while the 9 passed to Count ends up in the field.
    show->call(static_cast<vk::Component*>(&p), 0);
    count->call(static_cast<vk::Component*>(&p), 9);
    EXPECT_TRUE(p.shown);
    EXPECT_EQ(p.count, 9);
    EXPECT_EQ(type->FindMethod("Hide"), nullptr);
    EXPECT_FALSE(type->hasUpdate);
    // Recorder must already be registered under this name, since the result is used directly.
    EXPECT_TRUE(vk::Registry::Get().Find("Recorder")->hasUpdate);
}

// ---- registration mistakes ----

namespace twins {
class Lamp : public vk::Component {
public:
    float brightness = 1;
    static void Reflect(vk::TypeBuilder<Lamp>& t) { t.Field("brightness", &Lamp::brightness); }
};
// Has no Reflect of its own: it is needed just as a second, distinct type that asks for a name
// already taken.
class Torch : public vk::Component {};
}  // namespace twins

namespace orphans {
// Nothing that runs earlier in the process may register this type, because the test of the missing
// base depends on its absence.
class Creature : public vk::Component {
public:
    int health = 3;
    static void Reflect(vk::TypeBuilder<Creature>& t) { t.Field("health", &Creature::health); }
};
class Wolf : public Creature {
public:
    float speed = 5;
    // Base tells the registry which type this one extends. It is what makes the registration
    // depend on Creature, and what lets the inherited health field be found through Wolf.
    static void Reflect(vk::TypeBuilder<Wolf>& t) {
        t.Base<Creature>().Field("speed", &Wolf::speed);
    }
};
}  // namespace orphans

// The last error line, or "" when none came since `before` lines.
std::string LastErrorSince(size_t before) {
    const std::vector<vk::LogLine>& lines = vk::Log::GetLines();
    // Walks backwards from the newest line, with n one above the index read so that the unsigned
    // counter cannot wrap below zero. With 6 lines and before at 4, it reads indexes 5 and 4. If
    // the log is now shorter than before, nothing is read.
    for (size_t n = lines.size(); n > before; --n)
        if (lines[n - 1].level == vk::LogLevel::Error) return lines[n - 1].text;
    return "";
}

TEST(Registration, ASecondTypeUnderATakenNameIsRefusedAndTheFirstStays) {
    // Lines are still recorded with the echo off, and the test reads them back from the log.
    vk::Log::SetEcho(false);
    vk::Registry& registry = vk::Registry::Get();
    registry.Register<twins::Lamp>("Lantern");
    // Taken after the first registration, so that the search covers just what the second one logs.
    const size_t before = vk::Log::GetLines().size();
    registry.Register<twins::Torch>("Lantern");

    // Both ways of finding the first type still lead to the same, live record.
    const vk::TypeInfo* lamp = registry.Find<twins::Lamp>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->name, "Lantern");
    EXPECT_EQ(registry.Find("Lantern"), lamp);
    EXPECT_NE(lamp->FindField("brightness"), nullptr);
    // The refused type must not be reachable by its C++ type either.
    EXPECT_EQ(registry.Find<twins::Torch>(), nullptr);
    const std::string error = LastErrorSince(before);
    // Both types asked for the same name, so the message has to give their C++ names to tell them
    // apart.
    EXPECT_NE(error.find("twins::Lamp"), std::string::npos) << error;
    EXPECT_NE(error.find("twins::Torch"), std::string::npos) << error;
}

TEST(Registration, ATypeWhoseBaseIsNotRegisteredIsRefusedUntilTheBaseIs) {
    vk::Log::SetEcho(false);
    vk::Registry& registry = vk::Registry::Get();
    const size_t before = vk::Log::GetLines().size();
    registry.Register<orphans::Wolf>("Wolf");
    EXPECT_EQ(registry.Find("Wolf"), nullptr) << "without its base it would lose the base's fields";
    const std::string error = LastErrorSince(before);
    EXPECT_NE(error.find("orphans::Wolf"), std::string::npos) << error;
    EXPECT_NE(error.find("orphans::Creature"), std::string::npos) << error;

    // Base first, then the type: it has its base's fields and is one.
    const vk::TypeInfo& creature = registry.Register<orphans::Creature>("Creature");
    // The earlier refusal must not block the name: the same call now succeeds, and the reference
    // it returns is the record that Find gives.
    const vk::TypeInfo& wolf = registry.Register<orphans::Wolf>("Wolf");
    EXPECT_EQ(registry.Find("Wolf"), &wolf);
    // Wolf's own Reflect does not list health, so it can be found here only by way of the base.
    EXPECT_NE(wolf.FindField("health"), nullptr);
    EXPECT_NE(wolf.FindField("speed"), nullptr);
    EXPECT_TRUE(wolf.IsA(creature));
}

namespace masks {
class Sight : public vk::Component {
public:
    vk::LayerMask seen;
    static void Reflect(vk::TypeBuilder<Sight>& t) { t.Field("seen", &Sight::seen); }
};
}  // namespace masks

// Accepted numbers run from -2147483648 to 4294967295. A negative n is stored as 4294967296 + n,
// so -1 becomes 4294967295, which is all 32 bits set. The cases take both ends of the range and
// the first number beyond each.
TEST(Registration, ALayerMaskIsItsBitsAndANegativeNumberItsTwosComplement) {
    const vk::TypeInfo& type = vk::Registry::Get().Register<masks::Sight>("Sight");
    const vk::FieldInfo& seen = *type.FindField("seen");
    struct Case {
        vk::Value value;
        bool fits;
        uint32_t bits;
    };
    const Case cases[] = {
        {vk::Value::Int(-1), true, 0xFFFFFFFFu},           // every layer, as scene files write it
        {vk::Value::Int(4294967295), true, 0xFFFFFFFFu},   // the same as its bits
        {vk::Value::Int(-2147483648), true, 0x80000000u},  // layer 31 alone
        {vk::Value::Float(36), true, 36u},                 // a whole float is a whole number
        {vk::Value::Int(4294967296), false, 0},            // a 33rd bit
        {vk::Value::Int(-2147483649), false, 0},           // below any 32-bit number
        {vk::Value::Float(2.5), false, 0},                 //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.ToString());
        // Built outside any world, as the setter needs no more than a pointer to the component.
        masks::Sight sight;
        // 7 is none of the expected results, so both an accepted write that changes nothing and a
        // refused write that clears the mask would show.
        sight.seen = vk::LayerMask(7u);
        std::string error;
        EXPECT_EQ(seen.set(static_cast<vk::Component*>(&sight), c.value, &error), c.fits) << error;
        EXPECT_EQ(sight.seen.GetBits(), c.fits ? c.bits : 7u);
    }
}

}  // namespace
