#pragma once
// A field value as the registry moves it between scene files, play scripts and
// components: one tagged record rather than a variant, so arrays can nest.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/handle.h"
#include "engine/core/vector.h"

namespace vk {

enum class ValueKind : uint8_t {
    None,
    Bool,
    Int,
    Float,
    String,
    Enum,  // number plus its name
    Vec2,
    Vec3,
    Color,
    Object,     // a scene-object handle
    Component,  // a component handle
    Array,
    Struct,  // a plain record registered with its own fields (an orbit ring)
    Event,   // bindings run in order (a button's click); items are Struct bindings
};

const char* GetKindName(ValueKind kind);

struct Value {
    ValueKind kind = ValueKind::None;
    bool b = false;
    int64_t i = 0;
    double f = 0.0;
    std::string s;  // String, and the name of an Enum
    Vec4 v{};       // Vec2, Vec3 and Color, in x y z w / r g b a order
    ObjectId object;
    ComponentId component;
    std::vector<Value> items;       // Array elements; Struct field values
    std::vector<std::string> keys;  // Struct field names, one for each item

    static Value Bool(bool value);
    static Value Int(int64_t value);
    static Value Float(double value);
    static Value String(std::string value);
    static Value Enum(int64_t value, std::string name);
    static Value FromVec2(Vec2 value);
    static Value FromVec3(Vec3 value);
    static Value FromColor(Color value);
    static Value Object(ObjectId id);
    static Value Component(ComponentId id);
    static Value Array(std::vector<Value> items);

    // Numbers read across Int and Float; anything else reads as zero.
    double AsNumber() const;
    // A short human-readable form for messages ("true", "3.5", "\"text\"", "Top").
    std::string ToString() const;
};

}  // namespace vk
