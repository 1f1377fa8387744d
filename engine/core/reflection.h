#pragma once
// The one reflection registry. Component types register their fields and public
// methods here; the scene loader, delayed calls by name, button click bindings,
// scene events and play scripts all look names up through it.
//
//   static void Reflect(vk::TypeBuilder<Splash>& t) {
//       t.Field("loadingPanel", &Splash::loadingPanel);
//       t.Method("OnPressAccept", &Splash::OnPressAccept);
//   }
//   vk::Registry::Get().Register<Splash>("Splash");

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/layers.h"
#include "engine/core/ref.h"
#include "engine/core/value.h"

namespace vk {

struct TypeInfo;
template <class T>
class TypeBuilder;

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int64_t>> items;

    const std::string* FindName(int64_t value) const;
    std::optional<int64_t> FindValue(std::string_view itemName) const;
};

struct FieldType {
    ValueKind kind = ValueKind::None;
    ValueKind element = ValueKind::None;  // the element kind of an Array
    const std::type_info* cpp = nullptr;  // the enum, component or record type (of the element)
    int fixedLength = -1;                 // a std::array's length; -1 = any
    double minValue = 0, maxValue = 0;    // the range of an Int
};

// Accessors take the instance as its root type: a Component* for components,
// the record itself for records, nothing for statics.
struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<Value(const void* instance)> get;
    // Empty for read-only properties. False with a reason when the value does not fit.
    std::function<bool(void* instance, const Value& value, std::string* error)> set;
    // A scene file must give it a value other than null or "" (a kit's camera,
    // a key door's key type): the scene check refuses the component otherwise.
    bool required = false;
};

struct MethodInfo {
    std::string name;
    bool takesInt = false;
    std::function<void(void* instance, int argument)> call;
};

struct TypeInfo {
    enum class Kind : uint8_t { Component, Static, Record };

    std::string name;
    Kind kind = Kind::Component;
    const std::type_info* cpp = nullptr;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // components only
    std::vector<FieldInfo> fields;
    std::vector<FieldInfo> staticFields;
    std::vector<MethodInfo> methods;
    std::vector<MethodInfo> staticMethods;
    // Brings the type's static state back to a fresh process's (a restart).
    std::function<void()> resetStatics;
    // Which per-frame steps the type overrides; the world lists only those.
    bool hasFixedUpdate = false, hasUpdate = false, hasLateUpdate = false;
    // Components a scene must also give the object of a component of this type,
    // or the scene check refuses it with the file and place (required fields are
    // FieldInfo::required).
    std::vector<const std::type_info*> requiredComponents;

    // Each looks in this type, then in its bases.
    const FieldInfo* FindField(std::string_view fieldName) const;
    const FieldInfo* FindStaticField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
    const MethodInfo* FindStaticMethod(std::string_view methodName) const;
    bool IsA(const TypeInfo& other) const;
};

class Registry {
public:
    static Registry& Get();

    // Registers T (calling T::Reflect when T has one) once; later calls return the same info.
    // A name another C++ type holds is refused with an error line naming both, and so is a
    // type whose base (TypeBuilder::Base) is not registered yet: register bases first. A
    // refused type is not found; what its builder adds goes nowhere.
    template <class T>
    TypeInfo& Register(std::string_view name);
    // A class with static state only (a progress store, an analytics wrapper).
    template <class T>
    TypeBuilder<T> Static(std::string_view name);
    // A plain record held by value in fields (an orbit ring).
    template <class T>
    TypeBuilder<T> Record(std::string_view name);
    template <class E>
    const EnumInfo& Enum(std::string_view name, std::vector<std::pair<std::string, int64_t>> items);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(const std::type_info& cpp) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(typeid(T));
    }
    const EnumInfo* FindEnum(const std::type_info& cpp) const;
    const EnumInfo* FindEnum(std::string_view name) const;
    std::vector<const TypeInfo*> GetTypes() const;

    // Resets the static state of every registered type.
    void ResetStatics() const;

    // Creates a type record, or returns the existing one; a record no lookup finds when the
    // name belongs to another C++ type.
    TypeInfo& Declare(std::string_view name, const std::type_info& cpp, TypeInfo::Kind kind);
    // Takes a declared type out of the lookups with an error line giving the reason. The
    // record itself stays alive, so that builders still holding it write harmlessly.
    void Refuse(TypeInfo& info, std::string_view reason);
    bool IsRefused(const TypeInfo& info) const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
    std::vector<std::unique_ptr<TypeInfo>> refused_;
    std::unordered_map<std::type_index, TypeInfo*> byCpp_;
    std::map<std::string, std::unique_ptr<EnumInfo>, std::less<>> enums_;
    std::unordered_map<std::type_index, EnumInfo*> enumsByCpp_;
};

// ---- value codecs: how a C++ field type becomes a Value and back ----

template <class T, class Enable = void>
struct Codec;

namespace detail {
bool Mismatch(std::string* error, const char* expected, const Value& got);
// Logs that TypeBuilder::Required named a field the type has not added.
void NoSuchField(const TypeInfo& info, std::string_view name);
// Whether the first `parts` of a vector or colour value are finite; false
// with the reason when one is infinite or NaN.
inline bool IsFinite(const Value& v, size_t parts) {
    const float p[] = {v.v.x, v.v.y, v.v.z, v.v.w};
    for (size_t n = 0; n < parts; ++n)
        if (!std::isfinite(p[n])) return false;
    return true;
}
inline bool NotFinite(std::string* error, const char* what, const Value& got) {
    if (error) *error = std::string(what) + " " + got.ToString() + " has a part that is not finite";
    return false;
}
// The C++ name of a type, readable ("game::Splash").
std::string GetCppName(const std::type_info& cpp);
template <class T>
inline constexpr bool kIsRef = false;
template <class T>
inline constexpr bool kIsRef<Ref<T>> = true;
template <class T>
inline constexpr bool kIsVector = false;
template <class T, class A>
inline constexpr bool kIsVector<std::vector<T, A>> = true;
template <class T>
inline constexpr bool kIsArray = false;
template <class T, size_t N>
inline constexpr bool kIsArray<std::array<T, N>> = true;
// Any other class is a record registered with Registry::Record.
template <class T>
inline constexpr bool kIsRecord =
    std::is_class_v<T> && !kIsRef<T> && !kIsVector<T> && !kIsArray<T> &&
    !std::is_same_v<T, std::string> && !std::is_same_v<T, Vec2> && !std::is_same_v<T, Vec3> &&
    !std::is_same_v<T, Color> && !std::is_same_v<T, ObjectRef> && !std::is_same_v<T, Event> &&
    !std::is_same_v<T, LayerMask>;
}  // namespace detail

template <>
struct Codec<bool> {
    static FieldType Type() { return {ValueKind::Bool}; }
    static Value Get(bool v) { return Value::Bool(v); }
    static bool Set(bool& out, const Value& v, std::string* error) {
        if (v.kind != ValueKind::Bool) return detail::Mismatch(error, "bool", v);
        out = v.b;
        return true;
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static FieldType Type() {
        return {ValueKind::Int,
                ValueKind::None,
                nullptr,
                -1,
                static_cast<double>(std::numeric_limits<T>::lowest()),
                static_cast<double>(std::numeric_limits<T>::max())};
    }
    static Value Get(T v) { return Value::Int(static_cast<int64_t>(v)); }
    static bool Set(T& out, const Value& v, std::string* error) {
        int64_t n = 0;
        if (v.kind == ValueKind::Int) {
            n = v.i;
        } else if (v.kind == ValueKind::Float && std::fabs(v.f) < 9.0e18 &&
                   v.f == std::trunc(v.f)) {
            n = static_cast<int64_t>(v.f);
        } else {
            return detail::Mismatch(error, "whole number", v);
        }
        // Compared as doubles: exact for every 32-bit type and free of signed/unsigned wrap.
        if (static_cast<double>(n) < static_cast<double>(std::numeric_limits<T>::lowest()) ||
            static_cast<double>(n) > static_cast<double>(std::numeric_limits<T>::max())) {
            if (error) *error = "number " + std::to_string(n) + " is out of range";
            return false;
        }
        out = static_cast<T>(n);
        return true;
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static FieldType Type() {
        return {ValueKind::Float,
                ValueKind::None,
                nullptr,
                -1,
                static_cast<double>(std::numeric_limits<T>::lowest()),
                static_cast<double>(std::numeric_limits<T>::max())};
    }
    static Value Get(T v) { return Value::Float(static_cast<double>(v)); }
    // Only finite numbers the type holds: a float given 1e39 would become
    // infinity, and an infinity or NaN in a field turns into undefined
    // integer conversions wherever it is used as a count or a size.
    static bool Set(T& out, const Value& v, std::string* error) {
        if (v.kind != ValueKind::Float && v.kind != ValueKind::Int)
            return detail::Mismatch(error, "number", v);
        const double d = v.AsNumber();
        if (!(d >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
              d <= static_cast<double>(std::numeric_limits<T>::max()))) {
            if (error)
                *error = "number " + v.ToString() + " is not a finite " +
                         (std::is_same_v<T, float> ? "float" : "double");
            return false;
        }
        out = static_cast<T>(d);
        return true;
    }
};

template <>
struct Codec<std::string> {
    static FieldType Type() { return {ValueKind::String}; }
    static Value Get(const std::string& v) { return Value::String(v); }
    static bool Set(std::string& out, const Value& v, std::string* error) {
        if (v.kind != ValueKind::String) return detail::Mismatch(error, "text", v);
        out = v.s;
        return true;
    }
};

template <>
struct Codec<Vec2> {
    static FieldType Type() { return {ValueKind::Vec2}; }
    static Value Get(Vec2 v) { return Value::FromVec2(v); }
    static bool Set(Vec2& out, const Value& v, std::string* error) {
        if (v.kind != ValueKind::Vec2) return detail::Mismatch(error, "vector2", v);
        if (!detail::IsFinite(v, 2)) return detail::NotFinite(error, "vector2", v);
        out = {v.v.x, v.v.y};
        return true;
    }
};

template <>
struct Codec<Vec3> {
    static FieldType Type() { return {ValueKind::Vec3}; }
    static Value Get(Vec3 v) { return Value::FromVec3(v); }
    static bool Set(Vec3& out, const Value& v, std::string* error) {
        if (v.kind != ValueKind::Vec3) return detail::Mismatch(error, "vector3", v);
        if (!detail::IsFinite(v, 3)) return detail::NotFinite(error, "vector3", v);
        out = {v.v.x, v.v.y, v.v.z};
        return true;
    }
};

template <>
struct Codec<Color> {
    static FieldType Type() { return {ValueKind::Color}; }
    static Value Get(Color v) { return Value::FromColor(v); }
    static bool Set(Color& out, const Value& v, std::string* error) {
        if (v.kind != ValueKind::Color) return detail::Mismatch(error, "colour", v);
        if (!detail::IsFinite(v, 4)) return detail::NotFinite(error, "colour", v);
        out = {v.v.x, v.v.y, v.v.z, v.v.w};
        return true;
    }
};

// A layer mask is its bits as a number; a negative number is its 32-bit two's
// complement (-1: every layer).
template <>
struct Codec<LayerMask> {
    static FieldType Type() {
        return {ValueKind::Int, ValueKind::None, nullptr, -1, -2147483648.0, 4294967295.0};
    }
    static Value Get(LayerMask v) { return Value::Int(static_cast<int64_t>(v.GetBits())); }
    static bool Set(LayerMask& out, const Value& v, std::string* error) {
        int64_t n = 0;
        if (!Codec<int64_t>::Set(n, v, error)) return false;
        if (n < -2147483648ll || n > 4294967295ll) {
            if (error) *error = "number " + std::to_string(n) + " is not a 32-bit layer mask";
            return false;
        }
        out = LayerMask(n < 0 ? static_cast<uint32_t>(static_cast<int32_t>(n))
                              : static_cast<uint32_t>(n));
        return true;
    }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static FieldType Type() { return {ValueKind::Enum, ValueKind::None, &typeid(E)}; }
    static Value Get(E v) {
        const EnumInfo* info = Registry::Get().FindEnum(typeid(E));
        const std::string* name = info ? info->FindName(static_cast<int64_t>(v)) : nullptr;
        return Value::Enum(static_cast<int64_t>(v), name ? *name : std::string());
    }
    static bool Set(E& out, const Value& v, std::string* error) {
        const EnumInfo* info = Registry::Get().FindEnum(typeid(E));
        if (v.kind == ValueKind::String || (v.kind == ValueKind::Enum && !v.s.empty())) {
            std::optional<int64_t> n = info ? info->FindValue(v.s) : std::nullopt;
            if (!n) {
                if (error)
                    *error =
                        "\"" + v.s + "\" is not a name of " + (info ? info->name : "this enum");
                return false;
            }
            out = static_cast<E>(*n);
            return true;
        }
        if (v.kind == ValueKind::Int || v.kind == ValueKind::Enum) {
            out = static_cast<E>(v.i);
            return true;
        }
        return detail::Mismatch(error, "enum name", v);
    }
};

template <>
struct Codec<ObjectRef> {
    static FieldType Type() { return {ValueKind::Object}; }
    static Value Get(const ObjectRef& v) { return Value::Object(v.GetId()); }
    static bool Set(ObjectRef& out, const Value& v, std::string* error) {
        if (v.kind == ValueKind::None) {
            out = nullptr;
            return true;
        }
        if (v.kind == ValueKind::Component) {
            // A component given for an object field stands for its object.
            Component* c = detail::ResolveComponent(v.component);
            out = c ? ObjectRef(&c->GetGameObject()) : ObjectRef();
            return true;
        }
        if (v.kind != ValueKind::Object) return detail::Mismatch(error, "object reference", v);
        out = ObjectRef(v.object);
        return true;
    }
};

template <class T>
struct Codec<Ref<T>> {
    static FieldType Type() { return {ValueKind::Component, ValueKind::None, &typeid(T)}; }
    static Value Get(const Ref<T>& v) { return Value::Component(v.GetId()); }
    static bool Set(Ref<T>& out, const Value& v, std::string* error) {
        if (v.kind == ValueKind::None) {
            out = nullptr;
            return true;
        }
        if (v.kind != ValueKind::Component)
            return detail::Mismatch(error, "component reference", v);
        Component* c = detail::ResolveComponent(v.component);
        if (c && !dynamic_cast<T*>(c)) {
            if (error)
                *error =
                    "the component is a " + c->GetTypeName() + ", not the type this field holds";
            return false;
        }
        out = Ref<T>(v.component);
        return true;
    }
};

template <class T>
struct Codec<T, std::enable_if_t<detail::kIsVector<T>>> {
    using Element = typename T::value_type;
    static FieldType Type() {
        FieldType e = Codec<Element>::Type();
        return {ValueKind::Array, e.kind, e.cpp, -1, e.minValue, e.maxValue};
    }
    static Value Get(const T& v) {
        std::vector<Value> items;
        items.reserve(v.size());
        for (const Element& e : v) items.push_back(Codec<Element>::Get(e));
        return Value::Array(std::move(items));
    }
    static bool Set(T& out, const Value& v, std::string* error) {
        if (v.kind != ValueKind::Array) return detail::Mismatch(error, "array", v);
        T result(v.items.size());
        for (size_t n = 0; n < v.items.size(); ++n) {
            Element e{};
            if (!Codec<Element>::Set(e, v.items[n], error)) {
                if (error) *error = "element " + std::to_string(n) + ": " + *error;
                return false;
            }
            result[n] = std::move(e);
        }
        out = std::move(result);
        return true;
    }
};

template <class T>
struct Codec<T, std::enable_if_t<detail::kIsArray<T>>> {
    using Element = typename T::value_type;
    static FieldType Type() {
        FieldType e = Codec<Element>::Type();
        return {ValueKind::Array, e.kind,    e.cpp, static_cast<int>(std::tuple_size_v<T>),
                e.minValue,       e.maxValue};
    }
    static Value Get(const T& v) {
        std::vector<Value> items;
        for (const Element& e : v) items.push_back(Codec<Element>::Get(e));
        return Value::Array(std::move(items));
    }
    static bool Set(T& out, const Value& v, std::string* error) {
        if (v.kind != ValueKind::Array) return detail::Mismatch(error, "array", v);
        if (v.items.size() != out.size()) {
            if (error)
                *error = "array of " + std::to_string(out.size()) + " elements expected, found " +
                         std::to_string(v.items.size());
            return false;
        }
        T result = out;
        for (size_t n = 0; n < v.items.size(); ++n) {
            if (!Codec<Element>::Set(result[n], v.items[n], error)) {
                if (error) *error = "element " + std::to_string(n) + ": " + *error;
                return false;
            }
        }
        out = std::move(result);
        return true;
    }
};

template <>
struct Codec<Event> {
    static FieldType Type() { return {ValueKind::Event}; }
    static Value Get(const Event& v) { return v.ToValue(); }
    static bool Set(Event& out, const Value& v, std::string* error) {
        return out.FromValue(v, error);
    }
};

// Records: plain structs registered with Registry::Record; a Value of kind
// Struct lists field values by name, and only the named fields are written.
template <class T>
struct Codec<T, std::enable_if_t<detail::kIsRecord<T>>> {
    static FieldType Type() { return {ValueKind::Struct, ValueKind::None, &typeid(T)}; }
    static Value Get(const T& v);
    static bool Set(T& out, const Value& v, std::string* error);
};

// ---- the builder ----

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Registering a type again (a second start-up in one process) adds nothing twice.
    template <class Entry>
    static void Add(std::vector<Entry>& list, Entry entry) {
        for (const Entry& existing : list)
            if (existing.name == entry.name) return;
        list.push_back(std::move(entry));
    }
    TypeInfo& GetInfo() { return info_; }

    // B must be registered already; otherwise T is refused (it would lose B's fields and IsA).
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>,
                      "Base names a base class of T");
        Registry& registry = Registry::Get();
        info_.base = registry.Find<B>();
        if (!info_.base && !registry.IsRefused(info_))
            registry.Refuse(info_, "its base " + detail::GetCppName(typeid(B)) +
                                       " is not registered yet; register the base first");
        return *this;
    }

    template <class M>
    TypeBuilder& Field(std::string_view name, M T::*member) {
        Add(info_.fields,
            FieldInfo{std::string(name), Codec<M>::Type(),
                      [member](const void* p) { return Codec<M>::Get(Self(p)->*member); },
                      [member](void* p, const Value& v, std::string* e) {
                          return Codec<M>::Set(Self(p)->*member, v, e);
                      }});
        return *this;
    }

    // A property read and written through the type's own accessors.
    template <class V>
    TypeBuilder& Property(std::string_view name, V (T::*getter)() const,
                          void (T::*setter)(V) = nullptr) {
        using Plain = std::remove_cvref_t<V>;
        FieldInfo f{std::string(name),
                    Codec<Plain>::Type(),
                    [getter](const void* p) { return Codec<Plain>::Get((Self(p)->*getter)()); },
                    {}};
        if (setter) {
            f.set = [setter](void* p, const Value& v, std::string* e) {
                Plain value{};
                if (!Codec<Plain>::Set(value, v, e)) return false;
                (Self(p)->*setter)(value);
                return true;
            };
        }
        Add(info_.fields, std::move(f));
        return *this;
    }

    template <class M>
    TypeBuilder& StaticField(std::string_view name, M* variable) {
        Add(info_.staticFields,
            FieldInfo{std::string(name), Codec<M>::Type(),
                      [variable](const void*) { return Codec<M>::Get(*variable); },
                      [variable](void*, const Value& v, std::string* e) {
                          return Codec<M>::Set(*variable, v, e);
                      }});
        return *this;
    }

    template <class V>
    TypeBuilder& StaticProperty(std::string_view name, V (*getter)(), void (*setter)(V) = nullptr) {
        using Plain = std::remove_cvref_t<V>;
        FieldInfo f{std::string(name),
                    Codec<Plain>::Type(),
                    [getter](const void*) { return Codec<Plain>::Get(getter()); },
                    {}};
        if (setter) {
            f.set = [setter](void*, const Value& v, std::string* e) {
                Plain value{};
                if (!Codec<Plain>::Set(value, v, e)) return false;
                setter(value);
                return true;
            };
        }
        Add(info_.staticFields, std::move(f));
        return *this;
    }

    // Marks a field added before as one every scene file must fill: the scene check
    // refuses a component that leaves it out or sets it to null, "" or (an array) [].
    TypeBuilder& Required(std::string_view name) {
        for (FieldInfo& f : info_.fields)
            if (f.name == name) {
                f.required = true;
                return *this;
            }
        detail::NoSuchField(info_, name);
        return *this;
    }

    TypeBuilder& Method(std::string_view name, void (T::*method)()) {
        Add(info_.methods,
            MethodInfo{std::string(name), false, [method](void* p, int) { (Self(p)->*method)(); }});
        return *this;
    }

    TypeBuilder& Method(std::string_view name, void (T::*method)(int)) {
        Add(info_.methods, MethodInfo{std::string(name), true,
                                      [method](void* p, int n) { (Self(p)->*method)(n); }});
        return *this;
    }

    TypeBuilder& StaticMethod(std::string_view name, void (*method)()) {
        Add(info_.staticMethods,
            MethodInfo{std::string(name), false, [method](void*, int) { method(); }});
        return *this;
    }

    TypeBuilder& StaticMethod(std::string_view name, void (*method)(int)) {
        Add(info_.staticMethods,
            MethodInfo{std::string(name), true, [method](void*, int n) { method(n); }});
        return *this;
    }

    // A component the object must also have (registered by the time a scene is checked).
    template <class C>
    TypeBuilder& RequireComponent() {
        static_assert(std::is_base_of_v<Component, C>, "RequireComponent names a component");
        for (const std::type_info* cpp : info_.requiredComponents)
            if (*cpp == typeid(C)) return *this;
        info_.requiredComponents.push_back(&typeid(C));
        return *this;
    }

    TypeBuilder& ResetStatics(std::function<void()> reset) {
        info_.resetStatics = std::move(reset);
        return *this;
    }

private:
    // Components arrive as Component*, records as themselves.
    static T* Self(void* p) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(static_cast<Component*>(p));
        else
            return static_cast<T*>(p);
    }
    static const T* Self(const void* p) { return Self(const_cast<void*>(p)); }

    TypeInfo& info_;
};

template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) {
    T::Reflect(b);
};

template <class T>
TypeInfo& Registry::Register(std::string_view name) {
    if (const TypeInfo* existing = Find(typeid(T))) return const_cast<TypeInfo&>(*existing);
    TypeInfo& info = Declare(name, typeid(T), TypeInfo::Kind::Component);
    static_assert(std::is_base_of_v<Component, T>,
                  "Register is for components; use Static or Record");
    if (IsRefused(info)) return info;
    if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::make_unique<T>(); };
    // &T::Update names Component::Update exactly when T does not override it.
    info.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    if constexpr (Reflectable<T>) {
        TypeBuilder<T> builder(info);
        T::Reflect(builder);
    }
    return info;
}

template <class T>
TypeBuilder<T> Registry::Static(std::string_view name) {
    return TypeBuilder<T>(Declare(name, typeid(T), TypeInfo::Kind::Static));
}

template <class T>
TypeBuilder<T> Registry::Record(std::string_view name) {
    return TypeBuilder<T>(Declare(name, typeid(T), TypeInfo::Kind::Record));
}

template <class E>
const EnumInfo& Registry::Enum(std::string_view name,
                               std::vector<std::pair<std::string, int64_t>> items) {
    auto it = enumsByCpp_.find(typeid(E));
    if (it != enumsByCpp_.end()) return *it->second;
    auto info = std::make_unique<EnumInfo>(EnumInfo{std::string(name), std::move(items)});
    EnumInfo* raw = info.get();
    enums_.emplace(std::string(name), std::move(info));
    enumsByCpp_.emplace(typeid(E), raw);
    return *raw;
}

template <class T>
Value Codec<T, std::enable_if_t<detail::kIsRecord<T>>>::Get(const T& v) {
    Value out;
    out.kind = ValueKind::Struct;
    if (const TypeInfo* info = Registry::Get().Find(typeid(T))) {
        for (const FieldInfo& f : info->fields) {
            Value item = f.get(&v);
            out.items.push_back(std::move(item));
            out.keys.push_back(f.name);
        }
    }
    return out;
}

template <class T>
bool Codec<T, std::enable_if_t<detail::kIsRecord<T>>>::Set(T& out, const Value& v,
                                                           std::string* error) {
    if (v.kind != ValueKind::Struct) return detail::Mismatch(error, "record", v);
    const TypeInfo* info = Registry::Get().Find(typeid(T));
    if (!info) {
        if (error) *error = "record type is not registered";
        return false;
    }
    T result = out;
    for (size_t n = 0; n < v.items.size() && n < v.keys.size(); ++n) {
        const FieldInfo* f = info->FindField(v.keys[n]);
        if (!f) {
            if (error) *error = info->name + " has no field \"" + v.keys[n] + "\"";
            return false;
        }
        if (!f->set(&result, v.items[n], error)) {
            if (error) *error = v.keys[n] + ": " + *error;
            return false;
        }
    }
    out = std::move(result);
    return true;
}

}  // namespace vk
