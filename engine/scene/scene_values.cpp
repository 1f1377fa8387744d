// Field values of a scene file: JSON into registry values, checked against
// the field's type, with references resolved by path among the definitions
// (checking) or to the objects made from them (instantiating).

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

namespace vk::scene_detail {

// Each kind of value has one branch, and arrays, records and events come back here, directly or
// through helpers, for what they contain. A false return means the error has already been reported
// through Error, OutOfRange or a helper, so callers pass the false on without adding a message.
// `out` may be partly written by then and must be used only after true. `owner` is the object
// holding the field; it is carried through each nested value because relative paths start from it.
bool Converter::Convert(dom::element e, const FieldType& type, const ObjectDef& owner,
                        const Where& at, Value& out) {
    switch (type.kind) {
        case ValueKind::Bool: {
            bool b;
            // simdjson's get returns an error code that is zero on success, so a true condition
            // here means the element has another type. The same convention is used throughout.
            if (e.get_bool().get(b)) return Fail(at, "true or false", e);
            out = Value::Bool(b);
            return true;
        }
        case ValueKind::Int: {
            if (!IsNumber(e)) return Fail(at, "a whole number", e);
            // The double serves for the whole-number and range tests, while a JSON integer is read
            // again as int64 when stored. Above 2^53 a double skips integers: 9007199254740993
            // would come back as 9007199254740992.
            double d = GetNumber(e);
            // The value decides, not the spelling: 3.0 passes and is stored as 3, while 3.5 is
            // refused.
            if (d != std::trunc(d)) return Fail(at, "a whole number", e);
            // 2^63 as a double is the int64 maximum rounded up: not a value it holds.
            if (d < type.minValue || d > type.maxValue || d >= 9223372036854775808.0)
                return OutOfRange(at, d, Format(type.minValue) + " to " + Format(type.maxValue));
            // In range of the field, so the conversion below is exact and defined.
            out = Value::Int(e.type() == JsonType::INT64 ? int64_t(e) : static_cast<int64_t>(d));
            return true;
        }
        case ValueKind::Float: {
            if (!IsNumber(e)) return Fail(at, "a number", e);
            const double d = GetNumber(e);
            // A field's own range (a double's), else a float's: 1e39 in a float is infinity.
            const bool ranged = type.minValue < type.maxValue;
            // Equal bounds, such as 0 and 0, count as no range of the field's own, and then only
            // the float test applies. The Int branch has no such exception and tests its bounds
            // each time.
            if (ranged ? !(d >= type.minValue && d <= type.maxValue) : !IsFloat(d))
                return OutOfRange(at, d,
                                  ranged && type.maxValue > 3.4028234663852886e38
                                      ? Format(type.minValue) + " to " + Format(type.maxValue)
                                      : kFloatRange);
            out = Value::Float(d);
            return true;
        }
        case ValueKind::String: {
            std::string_view s;
            if (e.get_string().get(s)) return Fail(at, "a text", e);
            out = Value::String(std::string(s));
            return true;
        }
        case ValueKind::Enum:
            return ConvertEnum(e, type, at, out);
        case ValueKind::Vec2:
        case ValueKind::Vec3:
            return ConvertVector(e, type.kind == ValueKind::Vec2 ? 2 : 3, type.kind, at, out);
        case ValueKind::Color:
            return ConvertColor(e, at, out);
        case ValueKind::Object:
            return ConvertObject(e, owner, at, out);
        case ValueKind::Component:
            return ConvertComponent(e, type, owner, at, out);
        case ValueKind::Array:
            return ConvertArray(e, type, owner, at, out);
        case ValueKind::Struct:
            return ConvertRecord(e, type, owner, at, out);
        case ValueKind::Event:
            return ConvertEvent(e, owner, at, out);
        // Breaking out of the switch leads to the shared error below, so a field without a usable
        // kind fails instead of leaving `out` unset with a true result.
        case ValueKind::None:
            break;
    }
    return Error(at, "this field cannot be set from a scene file");
}

std::string Converter::Format(double d) {
    char buf[32];
    // Seventeen significant digits tell any two doubles apart, so a refused number never prints
    // the same as the limit it passed; 0.1 prints as 0.10000000000000001. The longest result, with
    // sign, point and a three-digit exponent, is 24 characters and fits the buffer with its
    // terminator.
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

// Returns false on both routes, so callers can write `return Error(...)` or `ok = Error(...)`.
// With a reader the message goes there with its place; without one it goes to the log as file,
// pointer and message, with an empty file name when `at.file` is null.
bool Converter::Error(const Where& at, std::string message) {
    if (reader_)
        reader_->Error(at, std::move(message));
    else
        Log::Error("scene",
                   (at.file ? *at.file : std::string()) + ": " + at.pointer + ": " + message);
    return false;
}

bool Converter::OutOfRange(const Where& at, double number, const std::string& range) {
    // A reader gets the number and the range separately and words the message itself. Without a
    // reader the text is put together here, and Error then takes its log route.
    if (reader_) {
        reader_->OutOfRange(at, number, range);
        return false;
    }
    return Error(at, "the number " + Format(number) + " is out of range (" + range + ")");
}

bool Converter::Fail(const Where& at, const char* expected, dom::element found) {
    return Error(at, std::string(expected) + " expected, found " + TypeName(found.type()));
}

bool Converter::ConvertEnum(dom::element e, const FieldType& type, const Where& at, Value& out) {
    const EnumInfo* info = Registry::Get().FindEnum(*type.cpp);
    std::string_view name;
    if (e.get_string().get(name)) return Fail(at, "an enum name", e);
    // An enum type that is not registered leaves `value` empty, so any text is refused by the
    // branch below, which then says "this enum" and lists no names.
    std::optional<int64_t> value = info ? info->FindValue(name) : std::nullopt;
    if (!value) {
        // The accepted names are joined for the message: items Low and High give " (Low, High)".
        std::string names;
        if (info)
            for (const auto& item : info->items) names += (names.empty() ? "" : ", ") + item.first;
        return Error(at, "\"" + std::string(name) + "\" is not a name of " +
                             (info ? info->name : "this enum") +
                             (names.empty() ? "" : " (" + names + ")"));
    }
    out = Value::Enum(*value, std::string(name));
    return true;
}

bool Converter::ConvertVector(dom::element e, size_t count, ValueKind kind, const Where& at,
                              Value& out) {
    dom::array a;
    // The length must be checked before ConvertParts, which writes one slot per element and has no
    // bound of its own.
    if (e.get_array().get(a) || a.size() != count)
        return Error(at, "an array of " + std::to_string(count) + " numbers expected");
    // Only the kind and the components are written here; the rest of `out` stays as the caller
    // passed it.
    out.kind = kind;
    return ConvertParts(a, at, out);
}

bool Converter::ConvertParts(dom::array a, const Where& at, Value& out) {
    // Four slots, so the array may have at most four elements. Both callers ensure that: vectors
    // pass 2 or 3, colours 3 or 4. Components beyond the array's length keep their earlier value,
    // which is how a three-part colour keeps its alpha of 1.
    float* slot[] = {&out.v.x, &out.v.y, &out.v.z, &out.v.w};
    size_t n = 0;
    for (dom::element item : a) {
        // `n` moves on only after a value is stored, so in both errors it is still the index of
        // the offending element.
        if (!IsNumber(item)) return Fail(at.Index(n), "a number", item);
        const double d = GetNumber(item);
        // Checked before the narrowing cast, because converting a double outside float's range to
        // float is undefined behaviour.
        if (!IsFloat(d)) return OutOfRange(at.Index(n), d, kFloatRange);
        *slot[n++] = static_cast<float>(d);
    }
    return true;
}

bool Converter::ConvertColor(dom::element e, const Where& at, Value& out) {
    out.kind = ValueKind::Color;
    // Opaque white is the starting point; "#rrggbb" and [r, g, b] overwrite three components and
    // leave alpha at 1.
    out.v = {1, 1, 1, 1};
    std::string_view hex;
    if (e.get_string().get(hex) == simdjson::SUCCESS) {
        auto digit = [](char ch) -> int {
            if (ch >= '0' && ch <= '9') return ch - '0';
            // The cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF, and a byte of non-ASCII text can be negative as a char.
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
        };
        // The size is tested first, so an empty text never reaches `hex[0]`.
        if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#')
            return Error(at,
                         "a colour is \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] from 0 to 1");
        float* slot[] = {&out.v.x, &out.v.y, &out.v.z, &out.v.w};
        // `n` steps over digit pairs from just after '#', and `c` over the components. Seven
        // characters give n = 1, 3, 5; nine add n = 7 for alpha. "#ff8000" becomes 255/255 = 1,
        // 128/255 = about 0.502, and 0.
        for (size_t n = 1, c = 0; n + 1 < hex.size(); n += 2, ++c) {
            int hi = digit(hex[n]), lo = digit(hex[n + 1]);
            if (hi < 0 || lo < 0)
                return Error(at, "\"" + std::string(hex) + "\" is not a hex colour");
            *slot[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return true;
    }
    dom::array a;
    if (e.get_array().get(a) || (a.size() != 3 && a.size() != 4))
        return Error(at, "a colour is \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] from 0 to 1");
    return ConvertParts(a, at, out);
}

// "/Root/Child" from the scene's roots; "." the owner, "./Child", "../Sibling".
const ObjectDef* Converter::Resolve(std::string_view path, const ObjectDef& owner,
                                    std::string& why) const {
    // After the prefix is read, exactly one of `at` and `level` is set. `at` is the object reached
    // so far; `level` stands in for the children of an object when the search begins among the
    // roots, which have no parent definition.
    const ObjectDef* at = nullptr;
    const std::vector<ObjectDef>* level = nullptr;
    if (path.empty()) {
        why = "an empty path";
        return nullptr;
    }
    if (path.front() == '/') {
        level = &roots_;
        path.remove_prefix(1);
    } else if (path == "." || path.rfind("./", 0) == 0 || path == ".." ||
               path.rfind("../", 0) == 0) {
        // The prefix is left in the path, and the loop below handles "." and ".." like any other
        // segment. A name such as ".hidden" matches none of these forms and is refused.
        at = &owner;
    } else {
        why = "a path starts with \"/\" (from the scene's roots) or \".\" (from this object)";
        return nullptr;
    }
    // Collects the path as actually followed, for the error texts: "./Child" for a relative path,
    // "/Root/Child" for one from the roots.
    std::string walked = at ? "." : "";
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Skipping empty segments makes doubled and trailing slashes harmless: "/Root//Child/"
        // names the same object as "/Root/Child".
        if (segment == "." || segment.empty()) continue;
        if (segment == "..") {
            // `at` is still null for "/..", and a root has no parent, so both ways of leaving the
            // scene stop here.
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
        // The search goes on after the first match, because sibling names may repeat and picking
        // the first would bind the reference silently. Two siblings named Enemy give "2 objects
        // are /Root/Enemy". The rule holds for each segment, not just the last.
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
        // From the second name on, the search is among the children of `at`, so `level` has to be
        // cleared or the next name would be looked up among the roots again.
        at = found;
        level = nullptr;
    }
    // Reached with a null `at` when no segment named anything, as with "/" alone.
    if (!at) why = "the path names no object";
    return at;
}

bool Converter::ConvertObject(dom::element e, const ObjectDef& owner, const Where& at, Value& out) {
    // Null is a valid, empty reference, unlike an empty text, which Resolve refuses.
    if (e.is_null()) {
        out = Value::Object({});
        return true;
    }
    std::string_view path;
    if (e.get_string().get(path)) return Fail(at, "an object path or null", e);
    std::string why;
    const ObjectDef* target = Resolve(path, owner, why);
    if (!target) return Error(at, "\"" + std::string(path) + "\": " + why);
    // While checking there are no objects, so a path that resolves yields an empty id and only the
    // true result matters. While instantiating, `made_` is looked up by the definition's address,
    // so the target must already be in the map, and the definitions must not be copied or moved
    // between filling it and this lookup.
    out = Value::Object(made_ ? made_->at(target)->GetId() : ObjectId{});
    return true;
}

bool Converter::Has(const ObjectDef& def, const TypeInfo& type) {
    // IsA lets a derived component stand for its base, so a field of a base type accepts an object
    // that has only the derived one.
    return std::any_of(def.components.begin(), def.components.end(),
                       [&](const ComponentDef& c) { return c.type->IsA(type); });
}

// The component of `type` on the object `path` names.
bool Converter::ResolveComponent(std::string_view path, const TypeInfo& type,
                                 const ObjectDef& owner, const Where& at, Value& out) {
    std::string why;
    const ObjectDef* target = Resolve(path, owner, why);
    if (!target) return Error(at, "\"" + std::string(path) + "\": " + why);
    // Tested on the definitions rather than on made objects, so a missing component is found
    // during checking too.
    if (!Has(*target, type))
        return Error(at, "\"" + std::string(path) + "\" has no " + type.name + " component");
    // Stays empty while checking, when there is no component yet to take an id from.
    ComponentId id;
    if (made_)
        if (Component* c = made_->at(target)->GetComponent(type)) id = c->GetId();
    out = Value::Component(id);
    return true;
}

// A plain path takes a component of the field's own type. The object form names a type as well,
// which must be the field's type or derive from it; it selects one when the target has several
// that would fit.
bool Converter::ConvertComponent(dom::element e, const FieldType& type, const ObjectDef& owner,
                                 const Where& at, Value& out) {
    const TypeInfo* wanted = type.cpp ? Registry::Get().Find(*type.cpp) : nullptr;
    if (!wanted) return Error(at, "the field's component type is not registered");
    if (e.is_null()) {
        out = Value::Component({});
        return true;
    }
    std::string_view path;
    if (e.get_string().get(path) == simdjson::SUCCESS)
        return ResolveComponent(path, *wanted, owner, at, out);
    dom::object object;
    std::string_view typeName;
    // The order matters: `object` is read only once the first get has succeeded. With both keys
    // present, a size of 2 rules out extra or repeated keys.
    if (e.get_object().get(object) || object["path"].get_string().get(path) ||
        object["type"].get_string().get(typeName) || object.size() != 2)
        return Error(at, "a component reference is a path, {\"path\": ..., \"type\": ...} or null");
    const TypeInfo* named = Registry::Get().Find(typeName);
    if (!named || named->kind != TypeInfo::Kind::Component)
        return Error(at.Key("type"), "unknown component type \"" + std::string(typeName) + "\"");
    if (!named->IsA(*wanted))
        return Error(at.Key("type"), named->name + " is not a " + wanted->name);
    // Passes the named type, not the field's, so that the search finds the component the file
    // asked for. If the field wants a base and the target has two derived components, the name
    // decides.
    return ResolveComponent(path, *named, owner, at, out);
}

bool Converter::ConvertArray(dom::element e, const FieldType& type, const ObjectDef& owner,
                             const Where& at, Value& out) {
    dom::array a;
    if (e.get_array().get(a)) return Fail(at, "an array", e);
    // A negative fixedLength means any length; zero is a real length and accepts only an empty
    // array.
    if (type.fixedLength >= 0 && a.size() != static_cast<size_t>(type.fixedLength))
        return Error(at, "an array of " + std::to_string(type.fixedLength) +
                             " elements expected, found " + std::to_string(a.size()));
    // Elements inherit the field's C++ type and its range, so each number in a ranged array is
    // tested against the same bounds. The element's own element kind is None, so in an array of
    // arrays the inner elements end at Convert's refusal.
    FieldType element{type.element, ValueKind::None, type.cpp, -1, type.minValue, type.maxValue};
    out = Value::Array({});
    out.items.reserve(a.size());
    // A bad element does not stop the loop, so one run reports them all. `n` advances even on
    // failure, keeping the reported index that of the file: [1, "a", 3] for whole numbers reports
    // index 1 and leaves just 1 and 3 in `out`, which the false return tells the caller to ignore.
    bool ok = true;
    size_t n = 0;
    for (dom::element item : a) {
        Value v;
        if (Convert(item, element, owner, at.Index(n++), v))
            out.items.push_back(std::move(v));
        else
            ok = false;
    }
    return ok;
}

bool Converter::ConvertRecord(dom::element e, const FieldType& type, const ObjectDef& owner,
                              const Where& at, Value& out) {
    const TypeInfo* record = type.cpp ? Registry::Get().Find(*type.cpp) : nullptr;
    dom::object object;
    if (e.get_object().get(object)) return Fail(at, "an object of field values", e);
    if (!record) return Error(at, "the field's record type is not registered");
    // Starts from a fresh value, because the keys and items are appended below and anything
    // already there would mix with them.
    out = Value();
    out.kind = ValueKind::Struct;
    bool ok = true;
    // Reports every bad key before returning. `keys` and `items` grow together, so items[i]
    // belongs to keys[i]. A field the file leaves out is no error and simply has no entry.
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
        // `out.keys` holds the keys converted so far, which makes it the record of duplicates as
        // well.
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
bool Converter::ConvertEvent(dom::element e, const ObjectDef& owner, const Where& at, Value& out) {
    dom::array list;
    if (e.get_array().get(list)) return Fail(at, "an array of bindings", e);
    out = Value();
    out.kind = ValueKind::Event;
    // As in ConvertArray, a failed binding is reported and the rest are still converted. Each good
    // one becomes a Struct value in `items`, in file order.
    bool ok = true;
    size_t n = 0;
    for (dom::element item : list) {
        Where here = at.Index(n++);
        Value binding;
        if (ConvertBinding(item, owner, here, binding))
            out.items.push_back(std::move(binding));
        else
            ok = false;
    }
    return ok;
}

// The keys may come in any order, so the loop only gathers and type-checks them, and the rules
// about combinations follow once all are known. Within one binding the first error ends the work.
bool Converter::ConvertBinding(dom::element item, const ObjectDef& owner, const Where& at,
                               Value& out) {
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
            if (value.get_string().get(path))
                return Fail(at.Key("target"), "an object path", value);
            // The element is kept beside its text because ConvertObject takes an element, while
            // ResolveComponent takes the text.
            targetValue = value;
        } else if (key == "call") {
            if (value.get_string().get(call)) return Fail(at.Key("call"), "\"Type.Method\"", value);
            hasCall = true;
        } else if (key == "argument") {
            // Stricter than an Int field: the JSON must hold an integer, so 2.0 is refused. The
            // value is carried as int64 but limited to 32 bits, since it is meant for a method
            // that takes an int.
            if (value.get_int64().get(argument) || argument < INT32_MIN || argument > INT32_MAX)
                return Error(at.Key("argument"), "an argument is a whole number");
            hasArgument = true;
        } else if (key == "setActive") {
            if (value.get_bool().get(active))
                return Fail(at.Key("setActive"), "true or false", value);
            hasActive = true;
        } else {
            return Error(at.Key(key), "unknown key \"" + std::string(key) +
                                          "\" of a binding (target, call, argument, setActive)");
        }
    }
    // Covers a missing key and an empty text alike, as `path` is empty in both cases.
    if (path.empty()) return Error(at, "a binding needs a \"target\"");
    // Equal flags mean both or neither. An "argument" on its own therefore fails here.
    if (hasCall == hasActive) return Error(at, "a binding has either \"call\" or \"setActive\"");
    out.kind = ValueKind::Struct;
    if (hasActive) {
        if (hasArgument) return Error(at.Key("argument"), "\"setActive\" takes no argument");
        // "setActive" targets the object itself, whereas "call" below targets a component on it;
        // the stored target is an object id here and a component id there.
        Value target;
        if (!ConvertObject(targetValue, owner, at.Key("target"), target)) return false;
        out.keys = {"target", "setActive"};
        out.items = {target, Value::Bool(active)};
        return true;
    }
    // Splits at the last dot, so a type name may contain dots: "ui.Button.Press" gives "ui.Button"
    // and "Press". A dot at either end would leave one part empty and is refused.
    size_t dot = call.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == call.size())
        return Error(at.Key("call"), "a call is \"Type.Method\"");
    std::string_view typeName = call.substr(0, dot), methodName = call.substr(dot + 1);
    const TypeInfo* type = Registry::Get().Find(typeName);
    if (!type || type->kind != TypeInfo::Kind::Component)
        return Error(at.Key("call"), "unknown component type \"" + std::string(typeName) + "\"");
    const MethodInfo* method = type->FindMethod(methodName);
    if (!method)
        return Error(at.Key("call"),
                     type->name + " has no method \"" + std::string(methodName) + "\"");
    // The argument must match the method in both directions: a missing one is not replaced by 0,
    // and a surplus one is not dropped.
    if (method->takesInt && !hasArgument)
        return Error(at, type->name + "." + method->name +
                             " takes an int: the binding needs an \"argument\"");
    if (!method->takesInt && hasArgument)
        return Error(at.Key("argument"), type->name + "." + method->name + " takes no argument");
    Value target;
    if (!ResolveComponent(path, *type, owner, at.Key("target"), target)) return false;
    // The layout depends on the form: "target" and "method", then "argument" only if given,
    // against "target" and "setActive" above. The type name is not stored, having served to pick
    // the component.
    out.keys = {"target", "method"};
    out.items = {target, Value::String(method->name)};
    if (hasArgument) {
        out.keys.push_back("argument");
        out.items.push_back(Value::Int(argument));
    }
    return true;
}

namespace {

// A required field left out is named at its component; one set to null, "" or
// an empty array at itself. A component the type needs beside it is named at
// the component.
void CheckRequired(const ObjectDef& def, const ComponentDef& component, Reader& reader) {
    // Walks up the base types, because each type's lists are read separately and a derived
    // component must also meet its bases' requirements. Messages name the component's own type,
    // the one written in the file.
    for (const TypeInfo* t = component.type; t; t = t->base) {
        for (const FieldInfo& info : t->fields) {
            // The reader can switch off the check for required fields. The check for needed
            // components below runs regardless.
            if (!info.required || !reader.IsCheckingRequired()) continue;
            auto given = std::find_if(component.fields.begin(), component.fields.end(),
                                      [&](const FieldDef& f) { return f.name == info.name; });
            std::string_view text;
            if (given == component.fields.end())
                reader.Error(component.where,
                             component.type->name + "." + info.name + " is required");
            else if (given->value.is_null())
                reader.Error(given->where, component.type->name + "." + info.name +
                                               " is required; null leaves it empty");
            else if (given->value.get_string().get(text) == simdjson::SUCCESS && text.empty())
                reader.Error(given->where, component.type->name + "." + info.name +
                                               " is required; \"\" leaves it empty");
            else if (given->value.is_array() && given->value.get_array().size() == 0)
                reader.Error(given->where, component.type->name + "." + info.name +
                                               " is required; an empty array leaves it empty");
        }
        for (const std::type_info* cpp : t->requiredComponents) {
            const TypeInfo* needed = Registry::Get().Find(*cpp);
            // A needed type missing from the registry has no name or type information to compare
            // with, so the requirement is skipped.
            if (!needed) continue;
            const bool found =
                std::any_of(def.components.begin(), def.components.end(),
                            [&](const ComponentDef& c) { return c.type->IsA(*needed); });
            if (!found)
                reader.Error(component.where, component.type->name + " needs a " + needed->name +
                                                  " on the same object, and \"" + def.name +
                                                  "\" has none");
        }
    }
}

}  // namespace

// Goes through each object before its children and carries on after every error, so one pass
// reports all it finds. Unknown and read-only fields go to `reader`, but conversion errors go
// wherever `converter` sends its own.
void CheckFields(const std::vector<ObjectDef>& list, Converter& converter, Reader& reader) {
    for (const ObjectDef& def : list) {
        for (const ComponentDef& component : def.components) {
            for (const FieldDef& field : component.fields) {
                const FieldInfo* info = component.type->FindField(field.name);
                if (!info) {
                    reader.Error(field.where,
                                 component.type->name + " has no field \"" + field.name + "\"");
                    continue;
                }
                if (!info->set) {
                    reader.Error(field.where,
                                 component.type->name + "." + field.name + " is read-only");
                    continue;
                }
                // The conversion is run only for the errors it reports; the value and the result
                // are dropped. `def` is passed as owner, so "." and ".." are resolved from the
                // object that holds the component.
                Value unused;
                converter.Convert(field.value, info->type, def, field.where, unused);
            }
            // Runs once per component, even if some of its fields failed above; a field given with
            // a bad value counts as given and is not also reported as left out.
            CheckRequired(def, component, reader);
        }
        CheckFields(def.children, converter, reader);
    }
}

}  // namespace vk::scene_detail
