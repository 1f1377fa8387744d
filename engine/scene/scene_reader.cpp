// Reading a scene file: its JSON into object definitions, prefab instances
// expanded with their overrides applied, every mistake listed with its place.

#include <algorithm>
#include <cctype>

#include "engine/core/layers.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/rect_transform.h"

namespace vk::scene_detail {

const char* TypeName(JsonType type) {
    switch (type) {
        case JsonType::ARRAY:
            return "an array";
        case JsonType::OBJECT:
            return "an object";
        case JsonType::INT64:
        case JsonType::UINT64:
        case JsonType::DOUBLE:
            return "a number";
        case JsonType::STRING:
            return "a text";
        case JsonType::BOOL:
            return "a boolean";
        case JsonType::NULL_VALUE:
            return "null";
    }
    return "a value";
}

namespace {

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
        case simdjson::ondemand::json_type::null:
            return simdjson::SUCCESS;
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

}  // namespace

bool IsPrefabName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_';
    });
}

// Calls fn for each key of the object, refusing empty and repeated keys.
template <class Fn>
void Reader::ForEachKey(dom::object object, const Where& where, Fn&& fn) {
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

void Reader::Error(const Where& where, std::string message) {
    errors_.push_back(
        {where.file ? *where.file : std::string(), where.pointer, std::move(message)});
}

Source* Reader::Open(std::string name, simdjson::padded_string text) {
    auto source = std::make_unique<Source>();
    source->name = std::move(name);
    source->text = std::move(text);
    dom::parser parser;
    auto result = parser.parse_into_document(source->doc, source->text.data(), source->text.size());
    if (result.error()) {
        std::string place = LocateSyntaxError(source->text);
        errors_.push_back(
            {source->name, place,
             std::string("not valid JSON: ") + simdjson::error_message(result.error())});
        return nullptr;
    }
    source->root = result.value_unsafe();
    sources_.push_back(std::move(source));
    return sources_.back().get();
}

Source* Reader::OpenFile(const std::string& path) {
    simdjson::padded_string text;
    if (auto err = simdjson::padded_string::load(path).get(text)) {
        errors_.push_back(
            {path, "", std::string("cannot read the file: ") + simdjson::error_message(err)});
        return nullptr;
    }
    return Open(path, std::move(text));
}

void Reader::ReadScene(const Source& source, std::vector<ObjectDef>& roots) {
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

void Reader::ReadObjectList(dom::element value, const Where& where, std::vector<ObjectDef>& out) {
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

bool Reader::ReadObject(dom::element value, const Where& where, ObjectDef& def, bool isOverride) {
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

bool Reader::ReadString(dom::element v, const Where& at, std::string& out) {
    std::string_view s;
    if (v.get_string().get(s)) {
        Error(at, std::string("a text expected, found ") + TypeName(v.type()));
        return false;
    }
    out = std::string(s);
    return true;
}

bool Reader::ReadBool(dom::element v, const Where& at, bool& out) {
    if (v.get_bool().get(out)) {
        Error(at, std::string("true or false expected, found ") + TypeName(v.type()));
        return false;
    }
    return true;
}

void Reader::ReadLayer(dom::element v, const Where& at, int& out) {
    std::string_view name;
    if (v.get_string().get(name) == simdjson::SUCCESS) {
        int layer = Layers::NameToLayer(name);
        if (layer < 0)
            Error(at, "no layer is named \"" + std::string(name) + "\"");
        else
            out = layer;
        return;
    }
    int64_t n = 0;
    if (v.get_int64().get(n) || n < 0 || n >= Layers::kCount) {
        Error(at, "a layer name or a layer number from 0 to 31 expected");
        return;
    }
    out = static_cast<int>(n);
}

bool Reader::ReadVec3(dom::element v, const Where& at, Vec3& out) {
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

void Reader::ReadTransform(dom::element v, const Where& where, ObjectDef& def) {
    dom::object object;
    if (v.get_object().get(object)) {
        Error(where, "an object with position, rotation and scale expected");
        return;
    }
    ForEachKey(object, where, [&](std::string_view key, dom::element value, const Where& at) {
        if (key == "position")
            ReadVec3(value, at, def.position);
        else if (key == "rotation")
            ReadVec3(value, at, def.rotation);
        else if (key == "scale")
            ReadVec3(value, at, def.scale);
        else
            Error(at, "unknown key \"" + std::string(key) +
                          "\" of a transform (position, rotation, scale)");
    });
}

void Reader::ReadFields(dom::element v, const Where& where, ComponentDef& component) {
    dom::object object;
    if (v.get_object().get(object)) {
        Error(where, "an object of field values expected");
        return;
    }
    ForEachKey(object, where, [&](std::string_view key, dom::element value, const Where& at) {
        auto same = std::find_if(component.fields.begin(), component.fields.end(),
                                 [&](const FieldDef& f) { return f.name == key; });
        if (same != component.fields.end())
            *same = {std::string(key), value, at};
        else
            component.fields.push_back({std::string(key), value, at});
    });
}

// A rect layout is the object's RectTransform component, written apart.
void Reader::ReadRect(dom::element v, const Where& where, ObjectDef& def) {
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

void Reader::ReadComponents(dom::element v, const Where& where, ObjectDef& def, bool isOverride) {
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
            Error(at.Key("index"),
                  isOverride ? "a component index is a whole number from 0"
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
            if (key == "enabled")
                ReadBool(value, w, target->enabled);
            else if (key == "fields")
                ReadFields(value, w, *target);
            else if (key.front() != '_')
                Error(w, "unknown key \"" + std::string(key) +
                             "\" of a component (type, enabled, fields)");
        });
    }
}

void Reader::ReadChildren(dom::element v, const Where& where, ObjectDef& def, bool isOverride) {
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

bool Reader::ExpandPrefab(dom::element nameValue, const Where& at, ObjectDef& def) {
    std::string_view name;
    if (nameValue.get_string().get(name) || !IsPrefabName(name)) {
        Error(at,
              "a prefab is named by letters, digits, '-' and '_' (the file name without .json)");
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
            Error(fileWhere.Key(topKey),
                  "unknown key \"" + std::string(topKey) + "\" (a prefab file has \"object\")");
    stack_.push_back(key);
    bool ok = ReadObject(root, fileWhere.Key("object"), def, false);
    stack_.pop_back();
    return ok;
}

void Link(std::vector<ObjectDef>& list, ObjectDef* parent) {
    for (ObjectDef& def : list) {
        def.parent = parent;
        Link(def.children, &def);
    }
}

}  // namespace vk::scene_detail
