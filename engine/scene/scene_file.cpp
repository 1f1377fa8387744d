#include "engine/scene/scene_file.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace vk {

std::string SceneError::ToString() const {
    std::string out = file;
    if (!where.empty()) out += ": " + where;
    return out + ": " + message;
}

namespace {

namespace dom = simdjson::dom;
using JsonType = dom::element_type;

// ---- the scene as read: object definitions after prefab expansion ----

struct Where {
    const std::string* file = nullptr;
    std::string pointer;

    Where Key(std::string_view key) const {
        std::string escaped;
        for (char ch : key) {
            if (ch == '~') escaped += "~0";
            else if (ch == '/') escaped += "~1";
            else escaped += ch;
        }
        return {file, pointer + "/" + escaped};
    }
    Where Index(size_t n) const { return {file, pointer + "/" + std::to_string(n)}; }
};

struct FieldDef {
    std::string name;
    dom::element value;
    Where where;
};

struct ComponentDef {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldDef> fields;
    Where where;
};

struct ObjectDef {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{}, rotation{}, scale{1, 1, 1};
    std::vector<ComponentDef> components;
    std::vector<ObjectDef> children;
    ObjectDef* parent = nullptr;
    Where where;
};

// A parsed file; elements point into it, so it lives as long as the scene.
struct Source {
    std::string name;
    simdjson::padded_string text;
    dom::document doc;
    dom::element root;
};

const char* TypeName(JsonType type) {
    switch (type) {
        case JsonType::ARRAY: return "an array";
        case JsonType::OBJECT: return "an object";
        case JsonType::INT64:
        case JsonType::UINT64:
        case JsonType::DOUBLE: return "a number";
        case JsonType::STRING: return "a text";
        case JsonType::BOOL: return "a boolean";
        case JsonType::NULL_VALUE: return "null";
    }
    return "a value";
}

bool IsNumber(dom::element e) {
    JsonType t = e.type();
    return t == JsonType::INT64 || t == JsonType::UINT64 || t == JsonType::DOUBLE;
}

double GetNumber(dom::element e) {
    switch (e.type()) {
        case JsonType::INT64: return static_cast<double>(int64_t(e));
        case JsonType::UINT64: return static_cast<double>(uint64_t(e));
        default: return double(e);
    }
}

// Line and column of the first syntax error, found by walking the text with
// the on-demand parser, which knows where it stopped.
simdjson::error_code Walk(simdjson::ondemand::value value, int depth) {
    if (depth > 1024) return simdjson::DEPTH_ERROR;
    simdjson::ondemand::json_type type;
    if (auto err = value.type().get(type)) return err;
    switch (type) {
        case simdjson::ondemand::json_type::object: {
            simdjson::ondemand::object object;
            if (auto err = value.get_object().get(object)) return err;
            for (auto field : object) {
                std::string_view key;
                if (auto err = field.unescaped_key().get(key)) return err;
                simdjson::ondemand::value inner;
                if (auto err = field.value().get(inner)) return err;
                if (auto err = Walk(inner, depth + 1)) return err;
            }
            return simdjson::SUCCESS;
        }
        case simdjson::ondemand::json_type::array: {
            simdjson::ondemand::array array;
            if (auto err = value.get_array().get(array)) return err;
            for (auto item : array) {
                simdjson::ondemand::value inner;
                if (auto err = item.get(inner)) return err;
                if (auto err = Walk(inner, depth + 1)) return err;
            }
            return simdjson::SUCCESS;
        }
        case simdjson::ondemand::json_type::number: {
            double d;
            return value.get_double().get(d);
        }
        case simdjson::ondemand::json_type::string: {
            std::string_view s;
            return value.get_string().get(s);
        }
        case simdjson::ondemand::json_type::boolean: {
            bool b;
            return value.get_bool().get(b);
        }
        case simdjson::ondemand::json_type::null: return simdjson::SUCCESS;
    }
    return simdjson::SUCCESS;
}

std::string LocateSyntaxError(const simdjson::padded_string& text) {
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document doc;
    if (parser.iterate(text).get(doc)) return {};
    simdjson::ondemand::value root;
    simdjson::error_code err = doc.get_value().get(root);
    if (!err) err = Walk(root, 0);
    const char* at = nullptr;
    if (!err || doc.current_location().get(at) || !at) return {};
    size_t offset = static_cast<size_t>(at - text.data());
    size_t line = 1, column = 1;
    for (size_t n = 0; n < offset && n < text.size(); ++n) {
        if (text.data()[n] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool IsPrefabName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_';
    });
}

// ---- reading: JSON into object definitions ----

class Reader {
public:
    Reader(std::string prefabDir, std::vector<SceneError>& errors)
        : prefabDir_(std::move(prefabDir)), errors_(errors) {}

    std::vector<std::unique_ptr<Source>> TakeSources() { return std::move(sources_); }
    size_t GetErrorCount() const { return errors_.size() - firstError_; }

    void Error(const Where& where, std::string message) {
        errors_.push_back({where.file ? *where.file : std::string(), where.pointer, std::move(message)});
    }

    Source* Open(std::string name, simdjson::padded_string text) {
        auto source = std::make_unique<Source>();
        source->name = std::move(name);
        source->text = std::move(text);
        dom::parser parser;
        auto result = parser.parse_into_document(source->doc, source->text.data(), source->text.size());
        if (result.error()) {
            std::string place = LocateSyntaxError(source->text);
            errors_.push_back({source->name, place,
                               std::string("not valid JSON: ") + simdjson::error_message(result.error())});
            return nullptr;
        }
        source->root = result.value_unsafe();
        sources_.push_back(std::move(source));
        return sources_.back().get();
    }

    Source* OpenFile(const std::string& path) {
        simdjson::padded_string text;
        if (auto err = simdjson::padded_string::load(path).get(text)) {
            errors_.push_back({path, "", std::string("cannot read the file: ") + simdjson::error_message(err)});
            return nullptr;
        }
        return Open(path, std::move(text));
    }

    // The scene's roots from {"objects": [...]}.
    void ReadScene(const Source& source, std::vector<ObjectDef>& roots) {
        Where where{&source.name, ""};
        dom::object top;
        if (source.root.get_object().get(top)) {
            Error(where, "a scene file is an object with an \"objects\" array");
            return;
        }
        bool sawObjects = false;
        ForEachKey(top, where, [&](std::string_view key, dom::element value, const Where& at) {
            if (key == "objects") {
                sawObjects = true;
                ReadObjectList(value, at, roots);
            } else if (key != "name" && key.front() != '_') {
                Error(at, "unknown key \"" + std::string(key) + "\" (a scene file has \"objects\")");
            }
        });
        if (!sawObjects) Error(where, "a scene file needs an \"objects\" array");
    }

    void ReadObjectList(dom::element value, const Where& where, std::vector<ObjectDef>& out) {
        dom::array list;
        if (value.get_array().get(list)) {
            Error(where, std::string("an array of objects expected, found ") + TypeName(value.type()));
            return;
        }
        size_t n = 0;
        for (dom::element item : list) {
            // Kept even with errors, so its fields are checked too and every mistake is listed.
            ObjectDef def;
            ReadObject(item, where.Index(n++), def, false);
            out.push_back(std::move(def));
        }
    }

    // Applies the JSON object `value` to `def`: a new object, or, with
    // `isOverride`, changes to an expanded prefab.
    bool ReadObject(dom::element value, const Where& where, ObjectDef& def, bool isOverride) {
        dom::object object;
        if (value.get_object().get(object)) {
            Error(where, std::string("an object expected, found ") + TypeName(value.type()));
            return false;
        }
        const size_t errorsBefore = errors_.size();
        bool named = isOverride;
        dom::element prefab;
        if (!isOverride && object["prefab"].get(prefab) == simdjson::SUCCESS) {
            if (!ExpandPrefab(prefab, where.Key("prefab"), def)) return false;
            named = true;
            isOverride = true;
        }
        def.where = where;
        ForEachKey(object, where, [&](std::string_view key, dom::element v, const Where& at) {
            if (key == "prefab") return;
            if (key == "name") {
                named = ReadString(v, at, def.name) || named;
            } else if (key == "tag") {
                ReadString(v, at, def.tag);
            } else if (key == "layer") {
                ReadLayer(v, at, def.layer);
            } else if (key == "active") {
                ReadBool(v, at, def.active);
            } else if (key == "transform") {
                ReadTransform(v, at, def);
            } else if (key == "rect") {
                ReadRect(v, at, def);
            } else if (key == "components") {
                ReadComponents(v, at, def, isOverride);
            } else if (key == "children") {
                ReadChildren(v, at, def, isOverride);
            } else if (key.front() != '_') {
                Error(at, "unknown key \"" + std::string(key) + "\" of an object");
            }
        });
        if (!named) Error(where, "an object needs a \"name\"");
        return errors_.size() == errorsBefore;
    }

private:
    template <class Fn>
    void ForEachKey(dom::object object, const Where& where, Fn&& fn) {
        std::vector<std::string_view> seen;
        for (auto [key, value] : object) {
            Where at = where.Key(key);
            if (key.empty()) {
                Error(at, "an empty key");
                continue;
            }
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
                Error(at, "the key \"" + std::string(key) + "\" appears twice");
                continue;
            }
            seen.push_back(key);
            fn(key, value, at);
        }
    }

    bool ReadString(dom::element v, const Where& at, std::string& out) {
        std::string_view s;
        if (v.get_string().get(s)) {
            Error(at, std::string("a text expected, found ") + TypeName(v.type()));
            return false;
        }
        out = std::string(s);
        return true;
    }

    bool ReadBool(dom::element v, const Where& at, bool& out) {
        if (v.get_bool().get(out)) {
            Error(at, std::string("true or false expected, found ") + TypeName(v.type()));
            return false;
        }
        return true;
    }

    void ReadLayer(dom::element v, const Where& at, int& out) {
        std::string_view name;
        if (v.get_string().get(name) == simdjson::SUCCESS) {
            int layer = Layers::NameToLayer(name);
            if (layer < 0) Error(at, "no layer is named \"" + std::string(name) + "\"");
            else out = layer;
            return;
        }
        int64_t n = 0;
        if (v.get_int64().get(n) || n < 0 || n >= Layers::kCount) {
            Error(at, "a layer name or a layer number from 0 to 31 expected");
            return;
        }
        out = static_cast<int>(n);
    }

    bool ReadVec3(dom::element v, const Where& at, Vec3& out) {
        dom::array a;
        if (v.get_array().get(a) || a.size() != 3) {
            Error(at, "an array of 3 numbers expected");
            return false;
        }
        float xyz[3];
        size_t n = 0;
        for (dom::element item : a) {
            if (!IsNumber(item)) {
                Error(at.Index(n), std::string("a number expected, found ") + TypeName(item.type()));
                return false;
            }
            xyz[n++] = static_cast<float>(GetNumber(item));
        }
        out = {xyz[0], xyz[1], xyz[2]};
        return true;
    }

    void ReadTransform(dom::element v, const Where& where, ObjectDef& def) {
        dom::object object;
        if (v.get_object().get(object)) {
            Error(where, "an object with position, rotation and scale expected");
            return;
        }
        ForEachKey(object, where, [&](std::string_view key, dom::element value, const Where& at) {
            if (key == "position") ReadVec3(value, at, def.position);
            else if (key == "rotation") ReadVec3(value, at, def.rotation);
            else if (key == "scale") ReadVec3(value, at, def.scale);
            else Error(at, "unknown key \"" + std::string(key) + "\" of a transform (position, rotation, scale)");
        });
    }

    void ReadFields(dom::element v, const Where& where, ComponentDef& component) {
        dom::object object;
        if (v.get_object().get(object)) {
            Error(where, "an object of field values expected");
            return;
        }
        ForEachKey(object, where, [&](std::string_view key, dom::element value, const Where& at) {
            auto same = std::find_if(component.fields.begin(), component.fields.end(),
                                     [&](const FieldDef& f) { return f.name == key; });
            if (same != component.fields.end()) *same = {std::string(key), value, at};
            else component.fields.push_back({std::string(key), value, at});
        });
    }

    // A rect layout is the object's RectTransform component, written apart.
    void ReadRect(dom::element v, const Where& where, ObjectDef& def) {
        const TypeInfo* rect = Registry::Get().Find<RectTransform>();
        if (!rect) {
            Error(where, "rect layouts need the UI types registered");
            return;
        }
        auto it = std::find_if(def.components.begin(), def.components.end(),
                               [&](const ComponentDef& c) { return c.type == rect; });
        if (it == def.components.end()) {
            def.components.insert(def.components.begin(), ComponentDef{rect, true, {}, where});
            it = def.components.begin();
        }
        ReadFields(v, where, *it);
    }

    void ReadComponents(dom::element v, const Where& where, ObjectDef& def, bool isOverride) {
        dom::array list;
        if (v.get_array().get(list)) {
            Error(where, "an array of components expected");
            return;
        }
        size_t n = 0;
        for (dom::element item : list) {
            Where at = where.Index(n++);
            dom::object object;
            if (item.get_object().get(object)) {
                Error(at, std::string("a component object expected, found ") + TypeName(item.type()));
                continue;
            }
            std::string_view typeName;
            dom::element typeValue;
            if (object["type"].get(typeValue) || typeValue.get_string().get(typeName)) {
                Error(at, "a component needs a \"type\" text");
                continue;
            }
            const TypeInfo* type = Registry::Get().Find(typeName);
            if (!type || type->kind != TypeInfo::Kind::Component || !type->create) {
                Error(at.Key("type"), "unknown component type \"" + std::string(typeName) + "\"");
                continue;
            }
            int64_t index = 0;
            dom::element indexValue;
            bool hasIndex = object["index"].get(indexValue) == simdjson::SUCCESS;
            if (hasIndex && (!isOverride || indexValue.get_int64().get(index) || index < 0)) {
                Error(at.Key("index"), isOverride ? "a component index is a whole number from 0"
                                                  : "\"index\" picks a prefab's component; this is no prefab instance");
                continue;
            }
            ComponentDef* target = nullptr;
            if (isOverride) {
                int64_t seen = 0;
                for (ComponentDef& existing : def.components)
                    if (existing.type == type && seen++ == index) {
                        target = &existing;
                        break;
                    }
            }
            if (!target) {
                def.components.push_back({type, true, {}, at});
                target = &def.components.back();
            }
            ForEachKey(object, at, [&](std::string_view key, dom::element value, const Where& w) {
                if (key == "type" || key == "index") return;
                if (key == "enabled") ReadBool(value, w, target->enabled);
                else if (key == "fields") ReadFields(value, w, *target);
                else if (key.front() != '_')
                    Error(w, "unknown key \"" + std::string(key) + "\" of a component (type, enabled, fields)");
            });
        }
    }

    void ReadChildren(dom::element v, const Where& where, ObjectDef& def, bool isOverride) {
        dom::array list;
        if (v.get_array().get(list)) {
            Error(where, "an array of objects expected");
            return;
        }
        size_t n = 0;
        for (dom::element item : list) {
            Where at = where.Index(n++);
            // Within a prefab instance, a child named like one of the prefab's changes it.
            ObjectDef* existing = nullptr;
            dom::object object;
            std::string_view childName;
            if (isOverride && item.get_object().get(object) == simdjson::SUCCESS &&
                object["prefab"].error() == simdjson::NO_SUCH_FIELD &&
                object["name"].get_string().get(childName) == simdjson::SUCCESS) {
                for (ObjectDef& child : def.children)
                    if (child.name == childName) existing = &child;
            }
            if (existing) {
                ReadObject(item, at, *existing, true);
                continue;
            }
            ObjectDef child;
            ReadObject(item, at, child, false);
            def.children.push_back(std::move(child));
        }
    }

    bool ExpandPrefab(dom::element nameValue, const Where& at, ObjectDef& def) {
        std::string_view name;
        if (nameValue.get_string().get(name) || !IsPrefabName(name)) {
            Error(at, "a prefab is named by letters, digits, '-' and '_' (the file name without .json)");
            return false;
        }
        std::string key(name);
        if (std::find(stack_.begin(), stack_.end(), key) != stack_.end()) {
            std::string cycle;
            for (const std::string& s : stack_) cycle += s + " -> ";
            Error(at, "prefab cycle: " + cycle + key);
            return false;
        }
        Source* source = nullptr;
        auto cached = prefabs_.find(key);
        if (cached != prefabs_.end()) {
            source = cached->second;
        } else {
            std::string path = prefabDir_ + "/" + key + ".json";
            simdjson::padded_string text;
            if (simdjson::padded_string::load(path).get(text)) {
                Error(at, "prefab \"" + key + "\" not found (no " + path + ")");
                return false;
            }
            source = Open(path, std::move(text));
            prefabs_[key] = source;
        }
        if (!source) return false;
        dom::object top;
        dom::element root;
        Where fileWhere{&source->name, ""};
        if (source->root.get_object().get(top) || top["object"].get(root)) {
            Error(fileWhere, "a prefab file is an object with one \"object\"");
            return false;
        }
        for (auto [topKey, unused] : top)
            if (topKey != "object" && topKey.front() != '_')
                Error(fileWhere.Key(topKey), "unknown key \"" + std::string(topKey) + "\" (a prefab file has \"object\")");
        stack_.push_back(key);
        bool ok = ReadObject(root, fileWhere.Key("object"), def, false);
        stack_.pop_back();
        return ok;
    }

    std::string prefabDir_;
    std::vector<SceneError>& errors_;
    size_t firstError_ = errors_.size();
    std::vector<std::unique_ptr<Source>> sources_;
    std::unordered_map<std::string, Source*> prefabs_;
    std::vector<std::string> stack_;
};

// ---- values: JSON into registry values, checked against the field's type ----

void Link(std::vector<ObjectDef>& list, ObjectDef* parent) {
    for (ObjectDef& def : list) {
        def.parent = parent;
        Link(def.children, &def);
    }
}

// Checks values (no objects yet: references stay empty) or, given the made
// objects, produces the values to write into them.
class Converter {
public:
    using Made = std::unordered_map<const ObjectDef*, GameObject*>;

    Converter(const std::vector<ObjectDef>& roots, Reader* reader, const Made* made)
        : roots_(roots), reader_(reader), made_(made) {}

    bool Convert(dom::element e, const FieldType& type, const ObjectDef& owner, const Where& at, Value& out) {
        switch (type.kind) {
            case ValueKind::Bool: {
                bool b;
                if (e.get_bool().get(b)) return Fail(at, "true or false", e);
                out = Value::Bool(b);
                return true;
            }
            case ValueKind::Int: {
                if (!IsNumber(e)) return Fail(at, "a whole number", e);
                double d = GetNumber(e);
                if (d != std::trunc(d)) return Fail(at, "a whole number", e);
                // 2^63 as a double is the int64 maximum rounded up: not a value it holds.
                if (d < type.minValue || d > type.maxValue || d >= 9223372036854775808.0)
                    return Error(at, "the number " + Format(d) + " is out of range (" + Format(type.minValue) +
                                         " to " + Format(type.maxValue) + ")");
                // In range of the field, so the conversion below is exact and defined.
                out = Value::Int(e.type() == JsonType::INT64 ? int64_t(e) : static_cast<int64_t>(d));
                return true;
            }
            case ValueKind::Float:
                if (!IsNumber(e)) return Fail(at, "a number", e);
                out = Value::Float(GetNumber(e));
                return true;
            case ValueKind::String: {
                std::string_view s;
                if (e.get_string().get(s)) return Fail(at, "a text", e);
                out = Value::String(std::string(s));
                return true;
            }
            case ValueKind::Enum: return ConvertEnum(e, type, at, out);
            case ValueKind::Vec2:
            case ValueKind::Vec3: return ConvertVector(e, type.kind == ValueKind::Vec2 ? 2 : 3, type.kind, at, out);
            case ValueKind::Color: return ConvertColor(e, at, out);
            case ValueKind::Object: return ConvertObject(e, owner, at, out);
            case ValueKind::Component: return ConvertComponent(e, type, owner, at, out);
            case ValueKind::Array: return ConvertArray(e, type, owner, at, out);
            case ValueKind::Struct: return ConvertRecord(e, type, owner, at, out);
            case ValueKind::Event: return ConvertEvent(e, owner, at, out);
            case ValueKind::None: break;
        }
        return Error(at, "this field cannot be set from a scene file");
    }

private:
    static std::string Format(double d) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.17g", d);
        return buf;
    }

    bool Error(const Where& at, std::string message) {
        if (reader_) reader_->Error(at, std::move(message));
        else Log::Error("scene", (at.file ? *at.file : std::string()) + ": " + at.pointer + ": " + message);
        return false;
    }

    bool Fail(const Where& at, const char* expected, dom::element found) {
        return Error(at, std::string(expected) + " expected, found " + TypeName(found.type()));
    }

    bool ConvertEnum(dom::element e, const FieldType& type, const Where& at, Value& out) {
        const EnumInfo* info = Registry::Get().FindEnum(*type.cpp);
        std::string_view name;
        if (e.get_string().get(name)) return Fail(at, "an enum name", e);
        std::optional<int64_t> value = info ? info->FindValue(name) : std::nullopt;
        if (!value) {
            std::string names;
            if (info)
                for (const auto& item : info->items) names += (names.empty() ? "" : ", ") + item.first;
            return Error(at, "\"" + std::string(name) + "\" is not a name of " + (info ? info->name : "this enum") +
                                 (names.empty() ? "" : " (" + names + ")"));
        }
        out = Value::Enum(*value, std::string(name));
        return true;
    }

    bool ConvertVector(dom::element e, size_t count, ValueKind kind, const Where& at, Value& out) {
        dom::array a;
        if (e.get_array().get(a) || a.size() != count)
            return Error(at, "an array of " + std::to_string(count) + " numbers expected");
        out.kind = kind;
        float* slot[] = {&out.v.x, &out.v.y, &out.v.z};
        size_t n = 0;
        for (dom::element item : a) {
            if (!IsNumber(item)) return Fail(at.Index(n), "a number", item);
            *slot[n++] = static_cast<float>(GetNumber(item));
        }
        return true;
    }

    bool ConvertColor(dom::element e, const Where& at, Value& out) {
        out.kind = ValueKind::Color;
        out.v = {1, 1, 1, 1};
        std::string_view hex;
        if (e.get_string().get(hex) == simdjson::SUCCESS) {
            auto digit = [](char ch) -> int {
                if (ch >= '0' && ch <= '9') return ch - '0';
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                return ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
            };
            if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#')
                return Error(at, "a colour is \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] from 0 to 1");
            float* slot[] = {&out.v.x, &out.v.y, &out.v.z, &out.v.w};
            for (size_t n = 1, c = 0; n + 1 < hex.size() + 1 && n < hex.size(); n += 2, ++c) {
                int hi = digit(hex[n]), lo = digit(hex[n + 1]);
                if (hi < 0 || lo < 0) return Error(at, "\"" + std::string(hex) + "\" is not a hex colour");
                *slot[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            return true;
        }
        dom::array a;
        if (e.get_array().get(a) || (a.size() != 3 && a.size() != 4))
            return Error(at, "a colour is \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] from 0 to 1");
        float* slot[] = {&out.v.x, &out.v.y, &out.v.z, &out.v.w};
        size_t n = 0;
        for (dom::element item : a) {
            if (!IsNumber(item)) return Fail(at.Index(n), "a number", item);
            *slot[n++] = static_cast<float>(GetNumber(item));
        }
        return true;
    }

    // "/Root/Child" from the scene's roots; "." the owner, "./Child", "../Sibling".
    const ObjectDef* Resolve(std::string_view path, const ObjectDef& owner, std::string& why) const {
        const ObjectDef* at = nullptr;
        const std::vector<ObjectDef>* level = nullptr;
        if (path.empty()) {
            why = "an empty path";
            return nullptr;
        }
        if (path.front() == '/') {
            level = &roots_;
            path.remove_prefix(1);
        } else if (path == "." || path.rfind("./", 0) == 0 || path == ".." || path.rfind("../", 0) == 0) {
            at = &owner;
        } else {
            why = "a path starts with \"/\" (from the scene's roots) or \".\" (from this object)";
            return nullptr;
        }
        std::string walked = at ? "." : "";
        while (!path.empty()) {
            size_t slash = path.find('/');
            std::string_view segment = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            if (segment == "." || segment.empty()) continue;
            if (segment == "..") {
                if (!at || !at->parent) {
                    why = "\"..\" goes above the scene's roots";
                    return nullptr;
                }
                at = at->parent;
                walked += "/..";
                continue;
            }
            const std::vector<ObjectDef>& candidates = level ? *level : at->children;
            const ObjectDef* found = nullptr;
            int count = 0;
            for (const ObjectDef& def : candidates)
                if (def.name == segment) {
                    if (!found) found = &def;
                    ++count;
                }
            walked += "/" + std::string(segment);
            if (count == 0) {
                why = "no object " + walked;
                return nullptr;
            }
            if (count > 1) {
                why = "the path is ambiguous: " + std::to_string(count) + " objects are " + walked;
                return nullptr;
            }
            at = found;
            level = nullptr;
        }
        if (!at) why = "the path names no object";
        return at;
    }

    bool ConvertObject(dom::element e, const ObjectDef& owner, const Where& at, Value& out) {
        if (e.is_null()) {
            out = Value::Object({});
            return true;
        }
        std::string_view path;
        if (e.get_string().get(path)) return Fail(at, "an object path or null", e);
        std::string why;
        const ObjectDef* target = Resolve(path, owner, why);
        if (!target) return Error(at, "\"" + std::string(path) + "\": " + why);
        out = Value::Object(made_ ? made_->at(target)->GetId() : ObjectId{});
        return true;
    }

    static bool Has(const ObjectDef& def, const TypeInfo& type) {
        return std::any_of(def.components.begin(), def.components.end(),
                           [&](const ComponentDef& c) { return c.type->IsA(type); });
    }

    // The component of `type` on the object `path` names.
    bool ResolveComponent(std::string_view path, const TypeInfo& type, const ObjectDef& owner, const Where& at,
                          Value& out) {
        std::string why;
        const ObjectDef* target = Resolve(path, owner, why);
        if (!target) return Error(at, "\"" + std::string(path) + "\": " + why);
        if (!Has(*target, type))
            return Error(at, "\"" + std::string(path) + "\" has no " + type.name + " component");
        ComponentId id;
        if (made_)
            if (Component* c = made_->at(target)->GetComponent(type)) id = c->GetId();
        out = Value::Component(id);
        return true;
    }

    bool ConvertComponent(dom::element e, const FieldType& type, const ObjectDef& owner, const Where& at,
                          Value& out) {
        const TypeInfo* wanted = type.cpp ? Registry::Get().Find(*type.cpp) : nullptr;
        if (!wanted) return Error(at, "the field's component type is not registered");
        if (e.is_null()) {
            out = Value::Component({});
            return true;
        }
        std::string_view path;
        if (e.get_string().get(path) == simdjson::SUCCESS) return ResolveComponent(path, *wanted, owner, at, out);
        dom::object object;
        std::string_view typeName;
        if (e.get_object().get(object) || object["path"].get_string().get(path) ||
            object["type"].get_string().get(typeName) || object.size() != 2)
            return Error(at, "a component reference is a path, {\"path\": ..., \"type\": ...} or null");
        const TypeInfo* named = Registry::Get().Find(typeName);
        if (!named || named->kind != TypeInfo::Kind::Component)
            return Error(at.Key("type"), "unknown component type \"" + std::string(typeName) + "\"");
        if (!named->IsA(*wanted)) return Error(at.Key("type"), named->name + " is not a " + wanted->name);
        return ResolveComponent(path, *named, owner, at, out);
    }

    bool ConvertArray(dom::element e, const FieldType& type, const ObjectDef& owner, const Where& at, Value& out) {
        dom::array a;
        if (e.get_array().get(a)) return Fail(at, "an array", e);
        if (type.fixedLength >= 0 && a.size() != static_cast<size_t>(type.fixedLength))
            return Error(at, "an array of " + std::to_string(type.fixedLength) + " elements expected, found " +
                                 std::to_string(a.size()));
        FieldType element{type.element, ValueKind::None, type.cpp, -1, type.minValue, type.maxValue};
        out = Value::Array({});
        out.items.reserve(a.size());
        bool ok = true;
        size_t n = 0;
        for (dom::element item : a) {
            Value v;
            if (Convert(item, element, owner, at.Index(n++), v)) out.items.push_back(std::move(v));
            else ok = false;
        }
        return ok;
    }

    bool ConvertRecord(dom::element e, const FieldType& type, const ObjectDef& owner, const Where& at, Value& out) {
        const TypeInfo* record = type.cpp ? Registry::Get().Find(*type.cpp) : nullptr;
        dom::object object;
        if (e.get_object().get(object)) return Fail(at, "an object of field values", e);
        if (!record) return Error(at, "the field's record type is not registered");
        out = Value();
        out.kind = ValueKind::Struct;
        bool ok = true;
        for (auto [key, value] : object) {
            const FieldInfo* field = record->FindField(key);
            if (!field) {
                ok = Error(at.Key(key), record->name + " has no field \"" + std::string(key) + "\"");
                continue;
            }
            if (!field->set) {
                ok = Error(at.Key(key), record->name + "." + std::string(key) + " is read-only");
                continue;
            }
            if (std::find(out.keys.begin(), out.keys.end(), key) != out.keys.end()) {
                ok = Error(at.Key(key), "the key \"" + std::string(key) + "\" appears twice");
                continue;
            }
            Value v;
            if (!Convert(value, field->type, owner, at.Key(key), v)) {
                ok = false;
                continue;
            }
            out.keys.emplace_back(key);
            out.items.push_back(std::move(v));
        }
        return ok;
    }

    // [{"target": path, "call": "Type.Method", "argument": n} | {"target": path, "setActive": bool}]
    bool ConvertEvent(dom::element e, const ObjectDef& owner, const Where& at, Value& out) {
        dom::array list;
        if (e.get_array().get(list)) return Fail(at, "an array of bindings", e);
        out = Value();
        out.kind = ValueKind::Event;
        bool ok = true;
        size_t n = 0;
        for (dom::element item : list) {
            Where here = at.Index(n++);
            Value binding;
            if (ConvertBinding(item, owner, here, binding)) out.items.push_back(std::move(binding));
            else ok = false;
        }
        return ok;
    }

    bool ConvertBinding(dom::element item, const ObjectDef& owner, const Where& at, Value& out) {
        dom::object object;
        if (item.get_object().get(object)) return Fail(at, "a binding object", item);
        std::string_view path, call;
        dom::element targetValue;
        bool active = false;
        bool hasCall = false, hasActive = false, hasArgument = false;
        int64_t argument = 0;
        std::vector<std::string_view> seen;
        for (auto [key, value] : object) {
            if (std::find(seen.begin(), seen.end(), key) != seen.end())
                return Error(at.Key(key), "the key \"" + std::string(key) + "\" appears twice");
            seen.push_back(key);
            if (key == "target") {
                if (value.get_string().get(path)) return Fail(at.Key("target"), "an object path", value);
                targetValue = value;
            } else if (key == "call") {
                if (value.get_string().get(call)) return Fail(at.Key("call"), "\"Type.Method\"", value);
                hasCall = true;
            } else if (key == "argument") {
                if (value.get_int64().get(argument) || argument < INT32_MIN || argument > INT32_MAX)
                    return Error(at.Key("argument"), "an argument is a whole number");
                hasArgument = true;
            } else if (key == "setActive") {
                if (value.get_bool().get(active)) return Fail(at.Key("setActive"), "true or false", value);
                hasActive = true;
            } else {
                return Error(at.Key(key), "unknown key \"" + std::string(key) +
                                              "\" of a binding (target, call, argument, setActive)");
            }
        }
        if (path.empty()) return Error(at, "a binding needs a \"target\"");
        if (hasCall == hasActive) return Error(at, "a binding has either \"call\" or \"setActive\"");
        out.kind = ValueKind::Struct;
        if (hasActive) {
            if (hasArgument) return Error(at.Key("argument"), "\"setActive\" takes no argument");
            Value target;
            if (!ConvertObject(targetValue, owner, at.Key("target"), target)) return false;
            out.keys = {"target", "setActive"};
            out.items = {target, Value::Bool(active)};
            return true;
        }
        size_t dot = call.rfind('.');
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == call.size())
            return Error(at.Key("call"), "a call is \"Type.Method\"");
        std::string_view typeName = call.substr(0, dot), methodName = call.substr(dot + 1);
        const TypeInfo* type = Registry::Get().Find(typeName);
        if (!type || type->kind != TypeInfo::Kind::Component)
            return Error(at.Key("call"), "unknown component type \"" + std::string(typeName) + "\"");
        const MethodInfo* method = type->FindMethod(methodName);
        if (!method) return Error(at.Key("call"), type->name + " has no method \"" + std::string(methodName) + "\"");
        if (method->takesInt && !hasArgument)
            return Error(at, type->name + "." + method->name + " takes an int: the binding needs an \"argument\"");
        if (!method->takesInt && hasArgument)
            return Error(at.Key("argument"), type->name + "." + method->name + " takes no argument");
        Value target;
        if (!ResolveComponent(path, *type, owner, at.Key("target"), target)) return false;
        out.keys = {"target", "method"};
        out.items = {target, Value::String(method->name)};
        if (hasArgument) {
            out.keys.push_back("argument");
            out.items.push_back(Value::Int(argument));
        }
        return true;
    }

    const std::vector<ObjectDef>& roots_;
    Reader* reader_;
    const Made* made_;
};

void CheckFields(const std::vector<ObjectDef>& list, Converter& converter, Reader& reader) {
    for (const ObjectDef& def : list) {
        for (const ComponentDef& component : def.components) {
            for (const FieldDef& field : component.fields) {
                const FieldInfo* info = component.type->FindField(field.name);
                if (!info) {
                    reader.Error(field.where, component.type->name + " has no field \"" + field.name + "\"");
                    continue;
                }
                if (!info->set) {
                    reader.Error(field.where, component.type->name + "." + field.name + " is read-only");
                    continue;
                }
                Value unused;
                converter.Convert(field.value, info->type, def, field.where, unused);
            }
        }
        CheckFields(def.children, converter, reader);
    }
}

size_t Count(const std::vector<ObjectDef>& list) {
    size_t n = list.size();
    for (const ObjectDef& def : list) n += Count(def.children);
    return n;
}

}  // namespace

// ---- the scene file ----

struct SceneFile::Impl {
    std::string name;
    std::vector<std::unique_ptr<Source>> sources;
    std::vector<ObjectDef> roots;
    size_t objectCount = 0;
};

SceneFile::SceneFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SceneFile::~SceneFile() = default;


namespace {
// Checks the fields of what was read; nullptr when anything was wrong.
std::unique_ptr<SceneFile> Finish(Reader& reader, std::unique_ptr<SceneFile::Impl> impl) {
    Link(impl->roots, nullptr);
    Converter converter(impl->roots, &reader, nullptr);
    CheckFields(impl->roots, converter, reader);
    impl->sources = reader.TakeSources();
    impl->objectCount = Count(impl->roots);
    if (reader.GetErrorCount() > 0) return nullptr;
    return std::make_unique<SceneFile>(std::move(impl));
}
}  // namespace

std::unique_ptr<SceneFile> SceneFile::Parse(std::string_view text, const std::string& name,
                                            const std::string& prefabDir, std::vector<SceneError>& errors) {
    Reader reader(prefabDir, errors);
    auto impl = std::make_unique<Impl>();
    impl->name = name;
    Source* source = reader.Open(name, simdjson::padded_string(text));
    if (!source) return nullptr;
    reader.ReadScene(*source, impl->roots);
    return Finish(reader, std::move(impl));
}

std::unique_ptr<SceneFile> SceneFile::Load(const std::string& path, const std::string& prefabDir,
                                           std::vector<SceneError>& errors) {
    Reader reader(prefabDir, errors);
    auto impl = std::make_unique<Impl>();
    impl->name = path;
    Source* source = reader.OpenFile(path);
    if (!source) return nullptr;
    reader.ReadScene(*source, impl->roots);
    return Finish(reader, std::move(impl));
}

std::unique_ptr<SceneFile> SceneFile::LoadPrefab(const std::string& prefabName, const std::string& prefabDir,
                                                 std::vector<SceneError>& errors) {
    std::string text = "{\"objects\": [{\"prefab\": \"" + prefabName + "\"}]}";
    if (!IsPrefabName(prefabName)) {
        errors.push_back({prefabName, "", "not a prefab name"});
        return nullptr;
    }
    return Parse(text, "prefab " + prefabName, prefabDir, errors);
}

size_t SceneFile::GetObjectCount() const { return impl_->objectCount; }
const std::string& SceneFile::GetName() const { return impl_->name; }

namespace {

struct Made {
    const ComponentDef* def;
    const ObjectDef* owner;
    Component* component;
};

void Make(World& world, const ObjectDef& def, GameObject* parent, Converter::Made& made,
          std::vector<Made>& components) {
    GameObject& object = world.CreateObject(def.name, parent);
    object.SetTag(def.tag);
    object.SetLayer(def.layer);
    Transform& t = object.GetTransform();
    t.SetLocalPosition(def.position);
    t.SetLocalRotation(Euler(def.rotation));
    t.SetLocalScale(def.scale);
    made[&def] = &object;
    for (const ComponentDef& c : def.components) {
        Component* component = object.AddComponent(*c.type);
        if (!component) continue;
        if (!c.enabled) component->SetEnabled(false);
        components.push_back({&c, &def, component});
    }
    for (const ObjectDef& child : def.children) Make(world, child, &object, made, components);
    object.SetActive(def.active);
}

}  // namespace

std::vector<GameObject*> SceneFile::Instantiate(World& world, GameObject* parent) const {
    world.BeginCreation();
    Converter::Made made;
    std::vector<Made> components;
    std::vector<GameObject*> roots;
    for (const ObjectDef& def : impl_->roots) {
        Make(world, def, parent, made, components);
        roots.push_back(made[&def]);
    }
    // Fields last, so references reach objects made after their holder.
    Converter converter(impl_->roots, nullptr, &made);
    for (const auto& [def, owner, component] : components) {
        for (const FieldDef& field : def->fields) {
            const FieldInfo* info = def->type->FindField(field.name);
            Value value;
            std::string error;
            if (!converter.Convert(field.value, info->type, *owner, field.where, value)) continue;
            if (!info->set(component, value, &error))
                Log::Error("scene", impl_->name + ": " + field.where.pointer + ": " + error);
        }
    }
    world.EndCreation();
    return roots;
}

}  // namespace vk
