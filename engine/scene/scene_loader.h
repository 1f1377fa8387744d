#pragma once
// The scene loader's parts, shared by its files and by nothing else:
// scene_reader.cpp reads the JSON and expands prefabs into object
// definitions, scene_values.cpp turns field values into registry values
// (checking them, or filling made objects), scene_instantiate.cpp creates the
// objects, and scene_file.cpp ties them into SceneFile.

#include <simdjson.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/vector.h"
#include "engine/scene/scene_file.h"

namespace vk {

class GameObject;

namespace scene_detail {

namespace dom = simdjson::dom;
using JsonType = dom::element_type;

// ---- the scene as read: object definitions after prefab expansion ----

struct Where {
    const std::string* file = nullptr;
    std::string pointer;

    Where Key(std::string_view key) const {
        std::string escaped;
        for (char ch : key) {
            if (ch == '~')
                escaped += "~0";
            else if (ch == '/')
                escaped += "~1";
            else
                escaped += ch;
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

const char* TypeName(JsonType type);

inline bool IsNumber(dom::element e) {
    JsonType t = e.type();
    return t == JsonType::INT64 || t == JsonType::UINT64 || t == JsonType::DOUBLE;
}

inline double GetNumber(dom::element e) {
    switch (e.type()) {
        case JsonType::INT64:
            return static_cast<double>(int64_t(e));
        case JsonType::UINT64:
            return static_cast<double>(uint64_t(e));
        default:
            return double(e);
    }
}

bool IsPrefabName(std::string_view name);

// Whether a number read as a double is one a float holds: finite and within
// its range (1e39 would be infinity, and infinity turns NaN downstream).
inline bool IsFloat(double d) {
    return d >= -3.4028234663852886e38 && d <= 3.4028234663852886e38;
}
inline const std::string kFloatRange = "a float holds -3.4e38 to 3.4e38";

// What one scene may hold, prefab instances expanded. Each is checked while
// reading, before memory grows: prefabs that each hold two of the next one
// double the objects at every step, and a chain of them is one stack frame
// a level.
//
// Prefabs nest one another at most this deep (the game's nest one level).
inline constexpr size_t kMaxPrefabDepth = 32;
// Objects hang at most this deep (the game's: five levels); it bounds the
// recursion of the reader and of everything that walks a hierarchy.
inline constexpr int kMaxObjectDepth = 128;
// At most this many objects (the largest scene has about a hundred) ...
inline constexpr size_t kMaxObjects = 100000;
// ... and component field values, so that a big prefab instanced many times
// stays within a few hundred megabytes of definitions.
inline constexpr size_t kMaxFieldValues = 250000;
// A scene or prefab file is at most this large (the game's are a few kB).
inline constexpr size_t kMaxFileBytes = 64u << 20;

// ---- reading: JSON into object definitions (scene_reader.cpp) ----

class Reader {
public:
    Reader(std::string prefabDir, std::vector<SceneError>& errors)
        : prefabDir_(std::move(prefabDir)), errors_(errors) {}

    std::vector<std::unique_ptr<Source>> TakeSources() { return std::move(sources_); }
    size_t GetErrorCount() const { return errors_.size() - firstError_; }

    void Error(const Where& where, std::string message);
    // A number that the field or the format cannot hold, named as written
    // and with its line and column when they can be found; `range` says what
    // the place holds ("-2147483648 to 2147483647").
    void OutOfRange(const Where& where, double number, const std::string& range);
    // True once a limit of the scene was reached: reading stops there.
    bool IsStopped() const { return stopped_; }
    // A prefab read on its own leaves its required fields to the scenes that
    // place it (a HUD's touch canvas lies in the scene): each scene is checked.
    void SetCheckRequired(bool check) { checkRequired_ = check; }
    bool IsCheckingRequired() const { return checkRequired_; }
    Source* Open(std::string name, simdjson::padded_string text);
    Source* OpenFile(const std::string& path);
    // The scene's roots from {"objects": [...]}.
    void ReadScene(const Source& source, std::vector<ObjectDef>& roots);
    void ReadObjectList(dom::element value, const Where& where, std::vector<ObjectDef>& out);
    // Applies the JSON object `value` to `def`: a new object, or, with
    // `isOverride`, changes to an expanded prefab.
    bool ReadObject(dom::element value, const Where& where, ObjectDef& def, bool isOverride);

private:
    bool checkRequired_ = true;
    template <class Fn>
    void ForEachKey(dom::object object, const Where& where, Fn&& fn);
    bool ReadString(dom::element v, const Where& at, std::string& out);
    bool ReadBool(dom::element v, const Where& at, bool& out);
    void ReadLayer(dom::element v, const Where& at, int& out);
    bool ReadVec3(dom::element v, const Where& at, Vec3& out);
    void ReadTransform(dom::element v, const Where& where, ObjectDef& def);
    void ReadFields(dom::element v, const Where& where, ComponentDef& component);
    void ReadRect(dom::element v, const Where& where, ObjectDef& def);
    void ReadComponents(dom::element v, const Where& where, ObjectDef& def, bool isOverride);
    void ReadChildren(dom::element v, const Where& where, ObjectDef& def, bool isOverride);
    bool ExpandPrefab(dom::element nameValue, const Where& at, ObjectDef& def);
    bool ReadName(dom::element v, const Where& at, std::string& out);
    // Counts one more object or field value; false (with the error, and
    // reading stopped) past the limit.
    bool Count(size_t& count, size_t limit, const Where& at, const char* what);
    // "line L, column C" of the value at `where`, and its text; empty when
    // not found.
    std::string Locate(const Where& where, std::string_view& token);

    std::string prefabDir_;
    std::vector<SceneError>& errors_;
    size_t firstError_ = errors_.size();
    std::vector<std::unique_ptr<Source>> sources_;
    std::unordered_map<std::string, Source*> prefabs_;
    std::vector<std::string> stack_;
    int depth_ = 0;  // of the object being read: a root is 1
    size_t objects_ = 0;
    size_t fieldValues_ = 0;
    size_t located_ = 0;  // each costs a walk of the file: only the first few
    bool stopped_ = false;
};

// Points every definition at its parent, for the paths that go up.
void Link(std::vector<ObjectDef>& list, ObjectDef* parent);

// ---- values: JSON into registry values, checked against the field's type (scene_values.cpp) ----

// Checks values (no objects yet: references stay empty) or, given the made
// objects, produces the values to write into them.
class Converter {
public:
    using Made = std::unordered_map<const ObjectDef*, GameObject*>;

    Converter(const std::vector<ObjectDef>& roots, Reader* reader, const Made* made)
        : roots_(roots), reader_(reader), made_(made) {}

    bool Convert(dom::element e, const FieldType& type, const ObjectDef& owner, const Where& at,
                 Value& out);

private:
    static std::string Format(double d);
    bool Error(const Where& at, std::string message);
    bool OutOfRange(const Where& at, double number, const std::string& range);
    bool Fail(const Where& at, const char* expected, dom::element found);
    bool ConvertEnum(dom::element e, const FieldType& type, const Where& at, Value& out);
    bool ConvertVector(dom::element e, size_t count, ValueKind kind, const Where& at, Value& out);
    bool ConvertColor(dom::element e, const Where& at, Value& out);
    // The array's numbers into out.v's parts, in order, each within a float's range.
    bool ConvertParts(dom::array a, const Where& at, Value& out);
    const ObjectDef* Resolve(std::string_view path, const ObjectDef& owner, std::string& why) const;
    bool ConvertObject(dom::element e, const ObjectDef& owner, const Where& at, Value& out);
    static bool Has(const ObjectDef& def, const TypeInfo& type);
    bool ResolveComponent(std::string_view path, const TypeInfo& type, const ObjectDef& owner,
                          const Where& at, Value& out);
    bool ConvertComponent(dom::element e, const FieldType& type, const ObjectDef& owner,
                          const Where& at, Value& out);
    bool ConvertArray(dom::element e, const FieldType& type, const ObjectDef& owner,
                      const Where& at, Value& out);
    bool ConvertRecord(dom::element e, const FieldType& type, const ObjectDef& owner,
                       const Where& at, Value& out);
    bool ConvertEvent(dom::element e, const ObjectDef& owner, const Where& at, Value& out);
    bool ConvertBinding(dom::element item, const ObjectDef& owner, const Where& at, Value& out);

    const std::vector<ObjectDef>& roots_;
    Reader* reader_;
    const Made* made_;
};

// Every field value of the definitions checked; the mistakes go to the reader.
void CheckFields(const std::vector<ObjectDef>& list, Converter& converter, Reader& reader);

}  // namespace scene_detail

// What was read, kept for instantiation.
struct SceneFile::Impl {
    std::string name;
    std::vector<std::unique_ptr<scene_detail::Source>> sources;
    std::vector<scene_detail::ObjectDef> roots;
    size_t objectCount = 0;
};

}  // namespace vk
