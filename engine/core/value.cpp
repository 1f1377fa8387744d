/*
 * Builds tagged values and turns them into numbers or message text. Each factory starts from a
 * default Value and sets the kind together with the fields that kind uses, leaving the rest at
 * their defaults. Readers choose the field by kind, so the two must agree. Text for nested values
 * is made by recursion, and handles are looked up when the text is made, not when the value is
 * built.
 */
#include "engine/core/value.h"

#include <cstdio>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace vk {

const char* GetKindName(ValueKind kind) {
    // The switch has no default, so compilers that check enum switches can point out a kind added
    // without a name. Only a number outside the enum reaches the final question mark.
    switch (kind) {
        case ValueKind::None:
            return "nothing";
        case ValueKind::Bool:
            return "bool";
        case ValueKind::Int:
            return "int";
        case ValueKind::Float:
            return "float";
        case ValueKind::String:
            return "text";
        case ValueKind::Enum:
            return "enum";
        case ValueKind::Vec2:
            return "vector2";
        case ValueKind::Vec3:
            return "vector3";
        case ValueKind::Color:
            return "colour";
        case ValueKind::Object:
            return "object reference";
        case ValueKind::Component:
            return "component reference";
        case ValueKind::Array:
            return "array";
        case ValueKind::Struct:
            return "record";
        case ValueKind::Event:
            return "event";
    }
    return "?";
}

Value Value::Bool(bool value) {
    Value out;
    out.kind = ValueKind::Bool;
    out.b = value;
    return out;
}

Value Value::Int(int64_t value) {
    Value out;
    out.kind = ValueKind::Int;
    out.i = value;
    return out;
}

Value Value::Float(double value) {
    Value out;
    out.kind = ValueKind::Float;
    out.f = value;
    return out;
}

Value Value::String(std::string value) {
    Value out;
    out.kind = ValueKind::String;
    // The text is taken by value and moved in, so a caller passing a temporary pays for no copy.
    out.s = std::move(value);
    return out;
}

// Number and name are stored as given, with no check that they belong together. AsNumber uses the
// number, while ToString prefers the name.
Value Value::Enum(int64_t value, std::string name) {
    Value out;
    out.kind = ValueKind::Enum;
    out.i = value;
    out.s = std::move(name);
    return out;
}

Value Value::FromVec2(Vec2 value) {
    Value out;
    out.kind = ValueKind::Vec2;
    // Unused components are set to zero; kind alone tells how many of the four count.
    out.v = {value.x, value.y, 0, 0};
    return out;
}

Value Value::FromVec3(Vec3 value) {
    Value out;
    out.kind = ValueKind::Vec3;
    out.v = {value.x, value.y, value.z, 0};
    return out;
}

Value Value::FromColor(vk::Color value) {
    Value out;
    out.kind = ValueKind::Color;
    out.v = {value.r, value.g, value.b, value.a};
    return out;
}

Value Value::Object(ObjectId id) {
    Value out;
    out.kind = ValueKind::Object;
    // Stores the handle rather than a pointer, so the value can outlive the object it refers to.
    out.object = id;
    return out;
}

Value Value::Component(ComponentId id) {
    Value out;
    out.kind = ValueKind::Component;
    out.component = id;
    return out;
}

Value Value::Array(std::vector<Value> items) {
    Value out;
    out.kind = ValueKind::Array;
    out.items = std::move(items);
    return out;
}

double Value::AsNumber() const {
    // Enum counts as a number here, but Bool does not: a true Bool reads as 0. Integers beyond
    // 2^53 in size may be rounded by the conversion to double.
    if (kind == ValueKind::Int || kind == ValueKind::Enum) return static_cast<double>(i);
    if (kind == ValueKind::Float) return f;
    return 0.0;
}

std::string Value::ToString() const {
    // Large enough for the longest case, four %g floats of at most 12 characters each plus
    // brackets and separators.
    char buf[96];
    switch (kind) {
        case ValueKind::None:
            return "nothing";
        case ValueKind::Bool:
            return b ? "true" : "false";
        case ValueKind::Int:
            return std::to_string(i);
        case ValueKind::Float:
            // Seven significant digits hide the noise of a float widened to double: 0.1f prints as
            // 0.1 rather than 0.1000000015.
            std::snprintf(buf, sizeof buf, "%.7g", f);
            return buf;
        case ValueKind::String:
            // The quotes tell the text "4" from the number 4 in a message.
            return "\"" + s + "\"";
        case ValueKind::Enum:
            // An enum value without a name falls back to its number.
            return s.empty() ? std::to_string(i) : s;
        case ValueKind::Vec2:
            std::snprintf(buf, sizeof buf, "(%g, %g)", v.x, v.y);
            return buf;
        case ValueKind::Vec3:
            std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
            return buf;
        case ValueKind::Color:
            std::snprintf(buf, sizeof buf, "(%g, %g, %g, %g)", v.x, v.y, v.z, v.w);
            return buf;
        case ValueKind::Object: {
            // Resolved at the time of the call, so a handle that no longer leads to an object
            // prints as none.
            GameObject* target = detail::ResolveObject(object);
            return target ? target->GetPath() : "none";
        }
        case ValueKind::Component: {
            // The vk:: is needed because inside Value the name Component means the static factory.
            vk::Component* target = detail::ResolveComponent(component);
            return target ? target->GetGameObject().GetPath() : "none";
        }
        case ValueKind::Array:
        case ValueKind::Event:
        case ValueKind::Struct: {
            // Arrays get square brackets, records and events braces. Only item values are printed,
            // not the keys, so a record holding 1 and true reads {1, true}, and an empty array
            // reads [].
            std::string out = kind == ValueKind::Array ? "[" : "{";
            for (size_t n = 0; n < items.size(); ++n) {
                if (n) out += ", ";
                out += items[n].ToString();
            }
            return out + (kind == ValueKind::Array ? "]" : "}");
        }
    }
    return "?";
}

}  // namespace vk
