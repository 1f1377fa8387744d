// WriteSceneFile: a world's objects written out in the scene file format, so
// that SceneFile reads them back to the same scene. The writer builds a small
// JSON tree first and prints it afterwards: the choice between one line and a
// block depends on what a value holds, which is only known once it is built.

#include "engine/scene/scene_writer.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/quaternion.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace vk {
namespace {

// ---- a JSON tree and its printer ----

struct Node {
    enum class Kind : uint8_t { Scalar, Array, Object };
    Kind kind = Kind::Scalar;
    std::string text;               // a Scalar's JSON text
    std::vector<std::string> keys;  // an Object's keys, one for each item
    std::vector<Node> items;
    // Scene objects and the lists that hold them are always blocks, so a
    // scene reads (and diffs) one object at a time.
    bool block = false;

    void Add(std::string key, Node value) {
        keys.push_back(std::move(key));
        items.push_back(std::move(value));
    }
};

Node Scalar(std::string text) {
    Node n;
    n.text = std::move(text);
    return n;
}

Node Null() {
    return Scalar("null");
}

Node MakeArray(bool block = false) {
    Node n;
    n.kind = Node::Kind::Array;
    n.block = block;
    return n;
}

Node MakeObject(bool block = false) {
    Node n;
    n.kind = Node::Kind::Object;
    n.block = block;
    return n;
}

// The length of the UTF-8 sequence starting at `at`, or 0 when it is not a
// valid one (stray continuation bytes, overlong forms, surrogates).
size_t Utf8Length(std::string_view s, size_t at) {
    const auto byte = [&](size_t n) { return static_cast<unsigned char>(s[n]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint32_t code = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > s.size()) return 0;
    for (size_t n = 1; n < length; ++n) {
        if ((byte(at + n) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + n) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// A JSON string. Bytes that are not UTF-8 cannot be written in JSON at all;
// they become U+FFFD so that the file still parses.
Node String(std::string_view s) {
    static constexpr std::pair<char, const char*> kEscapes[] = {
        {'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\r', "\\r"},
        {'\t', "\\t"}, {'\b', "\\b"},  {'\f', "\\f"}};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (size_t n = 0; n < s.size();) {
        const size_t length = Utf8Length(s, n);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++n;
            continue;
        }
        if (length > 1) {
            out.append(s, n, length);
            n += length;
            continue;
        }
        const char ch = s[n++];
        const auto* escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                          [&](const auto& e) { return e.first == ch; });
        if (escape != std::end(kEscapes)) {
            out += escape->second;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            out += "\\u00";
            out += kHex[(ch >> 4) & 0xF];
            out += kHex[ch & 0xF];
        } else {
            out += ch;
        }
    }
    return Scalar(out + "\"");
}

Node Bool(bool b) {
    return Scalar(b ? "true" : "false");
}

Node Int(int64_t n) {
    char buf[24];
    return Scalar(std::string(buf, std::to_chars(buf, buf + sizeof buf, n).ptr));
}

// JSON has no NaN or infinity; null makes the loader name the field instead
// of quietly reading some other number.
Node Float(float f) {
    if (!std::isfinite(f)) return Null();
    char buf[32];
    return Scalar(std::string(buf, std::to_chars(buf, buf + sizeof buf, f).ptr));
}

// Registry numbers are doubles whichever the field holds. A value that is
// exactly a float is written in the shortest form that reads back as that
// float ("0.1", not "0.10000000149011612"), as almost every field is a float;
// any other value in the shortest form that reads back as the double.
Node Number(double d) {
    if (!std::isfinite(d)) return Null();
    if (std::fabs(d) <= FLT_MAX && static_cast<double>(static_cast<float>(d)) == d)
        return Float(static_cast<float>(d));
    char buf[32];
    return Scalar(std::string(buf, std::to_chars(buf, buf + sizeof buf, d).ptr));
}

// A value fits on one line when nothing in it nests deeper than a vector
// (a transform, a record of numbers, a binding); anything larger is a block.
bool IsInline(const Node& n) {
    if (n.kind == Node::Kind::Scalar) return true;
    if (n.block) return false;
    for (const Node& item : n.items) {
        if (item.kind == Node::Kind::Scalar) continue;
        if (item.block || item.kind == Node::Kind::Object) return false;
        for (const Node& inner : item.items)
            if (inner.kind != Node::Kind::Scalar) return false;
    }
    return true;
}

void Print(const Node& n, int indent, std::string& out) {
    if (n.kind == Node::Kind::Scalar) {
        out += n.text;
        return;
    }
    const bool object = n.kind == Node::Kind::Object;
    out += object ? '{' : '[';
    const bool inlined = IsInline(n) || n.items.empty();
    for (size_t i = 0; i < n.items.size(); ++i) {
        if (i > 0) out += inlined ? ", " : ",";
        if (!inlined) {
            out += '\n';
            out.append(static_cast<size_t>(indent + 2), ' ');
        }
        if (object) {
            out += String(n.keys[i]).text;
            out += ": ";
        }
        Print(n.items[i], indent + 2, out);
    }
    if (!inlined) {
        out += '\n';
        out.append(static_cast<size_t>(indent), ' ');
    }
    out += object ? '}' : ']';
}

// ---- rotations ----

// A rotation is kept as a quaternion, and the Euler angles read from one do
// not give back the angles it was made from: EulerAngles(Euler(e)) differs
// from e in the last bits for most e, so angles written at full precision
// would change at every save. They are written on a grid of a thousandth of
// a degree instead, at a point whose rotation, as the loader makes it, reads
// back to that same point: a scene read from this writer's output is written
// again to the same text. Within about 0.01 degree of looking straight up or
// down, where y and z turn about one axis, no such point may be near; the
// nearest one is written then.
constexpr double kAngleStep = 0.001;
constexpr int kAngleReach = 2;  // grid steps searched on each axis

float SnapAngle(float degrees) {
    double snapped = std::round(degrees / kAngleStep) * kAngleStep;
    if (snapped >= 360 - kAngleStep / 2) snapped -= 360;
    return snapped == 0 ? 0.0f : static_cast<float>(snapped);  // never -0
}

Vec3 Snap(Vec3 degrees) {
    return {SnapAngle(degrees.x), SnapAngle(degrees.y), SnapAngle(degrees.z)};
}

Vec3 WrittenAngles(Quat rotation) {
    const Vec3 nearest = Snap(EulerAngles(rotation));
    const auto step = [](float from, int n) { return static_cast<float>(from + n * kAngleStep); };
    // Nearer points first, so a point that reads back to itself is its own choice.
    for (int distance = 0; distance <= 3 * kAngleReach; ++distance)
        for (int i = -kAngleReach; i <= kAngleReach; ++i)
            for (int j = -kAngleReach; j <= kAngleReach; ++j)
                for (int k = -kAngleReach; k <= kAngleReach; ++k) {
                    if (std::abs(i) + std::abs(j) + std::abs(k) != distance) continue;
                    const Vec3 point =
                        Snap({step(nearest.x, i), step(nearest.y, j), step(nearest.z, k)});
                    if (Snap(EulerAngles(Normalize(Euler(point)))) == point) return point;
                }
    return nearest;
}

// ---- the world as nodes ----

const Value* Member(const Value& record, std::string_view key) {
    for (size_t n = 0; n < record.keys.size() && n < record.items.size(); ++n)
        if (record.keys[n] == key) return &record.items[n];
    return nullptr;
}

class Writer {
public:
    Writer(const World& world, bool includePersistent)
        : world_(world),
          includePersistent_(includePersistent),
          rectType_(Registry::Get().Find<RectTransform>()) {}

    Node Scene() const {
        Node objects = MakeArray(true);
        for (const GameObject* root : world_.GetRootObjects())
            if (IsWritten(*root)) objects.items.push_back(Object(*root));
        Node scene = MakeObject(true);
        scene.Add("objects", std::move(objects));
        return scene;
    }

private:
    // A path in a scene file can only name objects of that file: an object
    // of another world or a persistent one left out reads as no object.
    bool IsWritten(const GameObject& object) const {
        if (&object.GetWorld() != &world_ || object.IsDestroyed()) return false;
        const Transform* root = &object.GetTransform();
        while (root->GetParent()) root = root->GetParent();
        return includePersistent_ || !root->GetGameObject().IsPersistent();
    }

    Node Object(const GameObject& object) const {
        Node out = MakeObject(true);
        out.Add("name", String(object.GetName()));
        if (object.GetTag() != "Untagged") out.Add("tag", String(object.GetTag()));
        if (const int layer = object.GetLayer(); layer != 0) {
            // By name only when the name leads back here: two layers may share one.
            const std::string& name = Layers::LayerToName(layer);
            out.Add("layer", !name.empty() && Layers::NameToLayer(name) == layer ? String(name)
                                                                                 : Int(layer));
        }
        if (!object.IsActiveSelf()) out.Add("active", Bool(false));

        const Transform& t = object.GetTransform();
        Node transform = MakeObject();
        if (t.GetLocalPosition() != Vec3{}) transform.Add("position", Vector(t.GetLocalPosition()));
        if (const Vec3 rotation = WrittenAngles(t.GetLocalRotation()); rotation != Vec3{})
            transform.Add("rotation", Vector(rotation));
        if (t.GetLocalScale() != Vec3{1, 1, 1}) transform.Add("scale", Vector(t.GetLocalScale()));
        if (!transform.items.empty()) out.Add("transform", std::move(transform));

        // The first enabled RectTransform is the object's "rect"; the loader
        // puts it first among the components. Any other is an ordinary one
        // ("rect" has no "enabled").
        const Component* rect = nullptr;
        for (const auto& c : object.GetAllComponents())
            if (!c->IsDestroyed() && &c->GetType() == rectType_ && c->IsEnabled()) {
                rect = c.get();
                break;
            }
        if (rect) out.Add("rect", Fields(*rect));

        Node components = MakeArray(true);
        for (const auto& c : object.GetAllComponents()) {
            if (c->IsDestroyed() || c.get() == rect) continue;
            Node component = MakeObject();
            component.Add("type", String(c->GetTypeName()));
            if (!c->IsEnabled()) component.Add("enabled", Bool(false));
            Node fields = Fields(*c);
            fields.block = true;
            if (!fields.items.empty()) component.Add("fields", std::move(fields));
            components.items.push_back(std::move(component));
        }
        if (!components.items.empty()) out.Add("components", std::move(components));

        Node children = MakeArray(true);
        for (const Transform* child : t.GetChildren())
            if (!child->GetGameObject().IsDestroyed())
                children.items.push_back(Object(child->GetGameObject()));
        if (!children.items.empty()) out.Add("children", std::move(children));
        return out;
    }

    // Every field the loader can set: bases first, and a base's field only
    // where the type does not hide it with one of the same name (the loader
    // looks names up from the type down to its bases).
    Node Fields(const Component& c) const {
        const TypeInfo& type = c.GetType();
        std::vector<const TypeInfo*> chain;
        for (const TypeInfo* t = &type; t; t = t->base) chain.insert(chain.begin(), t);
        Node out = MakeObject();
        for (const TypeInfo* t : chain)
            for (const FieldInfo& f : t->fields)
                if (f.set && type.FindField(f.name) == &f)
                    out.Add(f.name, FromValue(f.get(&c), f.type));
        return out;
    }

    static Node Vector(Vec3 v) {
        Node out = MakeArray();
        for (float x : {v.x, v.y, v.z}) out.items.push_back(Float(x));
        return out;
    }

    Node FromValue(const Value& v, const FieldType& type) const {
        switch (v.kind) {
            case ValueKind::None:
                return Null();
            case ValueKind::Bool:
                return Bool(v.b);
            case ValueKind::Int:
                return Int(v.i);
            case ValueKind::Float:
                return Number(v.f);
            case ValueKind::String:
                return String(v.s);
            // A value without a name cannot be read back; its number makes
            // the loader point at the field rather than lose it.
            case ValueKind::Enum:
                return v.s.empty() ? Int(v.i) : String(v.s);
            case ValueKind::Vec2:
            case ValueKind::Vec3:
            case ValueKind::Color: {
                Node out = MakeArray();
                const float all[] = {v.v.x, v.v.y, v.v.z, v.v.w};
                const size_t count = v.kind == ValueKind::Vec2   ? 2
                                     : v.kind == ValueKind::Vec3 ? 3
                                                                 : 4;
                for (size_t n = 0; n < count; ++n) out.items.push_back(Float(all[n]));
                return out;
            }
            case ValueKind::Object:
                return Path(detail::ResolveObject(v.object));
            case ValueKind::Component:
                return ComponentReference(v.component);
            case ValueKind::Array: {
                const FieldType element{type.element, ValueKind::None, type.cpp,
                                        -1,           type.minValue,   type.maxValue};
                Node out = MakeArray();
                for (const Value& item : v.items) out.items.push_back(FromValue(item, element));
                return out;
            }
            case ValueKind::Struct:
                return Record(v, type);
            case ValueKind::Event:
                return Bindings(v);
        }
        return Null();
    }

    Node Path(const GameObject* object) const {
        return object && IsWritten(*object) ? String(object->GetPath()) : Null();
    }

    // With its exact type, so the loader picks this component even where the
    // object holds others that the field's type would also match.
    Node ComponentReference(ComponentId id) const {
        const Component* c = detail::ResolveComponent(id);
        if (!c || !IsWritten(c->GetGameObject())) return Null();
        Node out = MakeObject();
        out.Add("path", String(c->GetGameObject().GetPath()));
        out.Add("type", String(c->GetTypeName()));
        return out;
    }

    // A record's read-only properties are left out, as the loader cannot set them.
    Node Record(const Value& v, const FieldType& type) const {
        const TypeInfo* record = type.cpp ? Registry::Get().Find(*type.cpp) : nullptr;
        Node out = MakeObject();
        for (size_t n = 0; n < v.keys.size() && n < v.items.size(); ++n) {
            const FieldInfo* f = record ? record->FindField(v.keys[n]) : nullptr;
            if (f && f->set) out.Add(v.keys[n], FromValue(v.items[n], f->type));
        }
        return out;
    }

    // A binding whose target is gone is skipped, as Event::Invoke skips it.
    Node Bindings(const Value& v) const {
        Node out = MakeArray();
        for (const Value& binding : v.items) {
            const Value* target = Member(binding, "target");
            if (!target) continue;
            Node b = MakeObject();
            if (const Value* active = Member(binding, "setActive")) {
                const GameObject* object = detail::ResolveObject(target->object);
                if (!object || !IsWritten(*object)) continue;
                b.Add("target", String(object->GetPath()));
                b.Add("setActive", Bool(active->b));
            } else {
                const Component* c = detail::ResolveComponent(target->component);
                const Value* method = Member(binding, "method");
                if (!c || !method || !IsWritten(c->GetGameObject())) continue;
                b.Add("target", String(c->GetGameObject().GetPath()));
                b.Add("call", String(c->GetTypeName() + "." + method->s));
                if (const Value* argument = Member(binding, "argument"))
                    b.Add("argument", Int(argument->i));
            }
            out.items.push_back(std::move(b));
        }
        return out;
    }

    const World& world_;
    bool includePersistent_;
    const TypeInfo* rectType_;
};

}  // namespace

std::string WriteSceneFile(const World& world, bool includePersistent) {
    std::string out;
    Print(Writer(world, includePersistent).Scene(), 0, out);
    return out + "\n";
}

}  // namespace vk
