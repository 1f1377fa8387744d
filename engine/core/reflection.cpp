/*
 * Keeps the runtime catalogue of component, static, record and enum types that the templates in
 * the header fill and the codecs read back. Declare makes one TypeInfo per C++ type and indexes it
 * by name and by type_info; both indexes lead to the same record, which the name map owns. A type
 * that cannot be registered moves to a refused list, where lookups miss it but references to it
 * stay valid. Member lookups walk from a type up its base chain, so bases have to be registered
 * before the types that name them.
 */
#include "engine/core/reflection.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/log.h"

namespace vk {

// When several names share a value, the first one listed wins. The pointer leads into items, and
// null means the value has no name, which the enum codec turns into an empty string.
const std::string* EnumInfo::FindName(int64_t value) const {
    for (const auto& [itemName, itemValue] : items)
        if (itemValue == value) return &itemName;
    return nullptr;
}

// An optional is needed because any number, 0 and -1 included, can be a real enum value.
std::optional<int64_t> EnumInfo::FindValue(std::string_view itemName) const {
    for (const auto& [entryName, entryValue] : items)
        if (entryName == itemName) return entryValue;
    return std::nullopt;
}

namespace {
// Returns the address of the entry inside the list, so the pointer holds only until that vector
// grows or is destroyed.
template <class List>
auto FindByName(const List& list, std::string_view name) -> decltype(&list[0]) {
    for (const auto& entry : list)
        if (entry.name == name) return &entry;
    return nullptr;
}
}  // namespace

// The nearest type wins: a field hides one of the same name in a base. The walk ends at the type
// whose base is null.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (const FieldInfo* f = FindByName(t->fields, fieldName)) return f;
    return nullptr;
}

const FieldInfo* TypeInfo::FindStaticField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (const FieldInfo* f = FindByName(t->staticFields, fieldName)) return f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (const MethodInfo* m = FindByName(t->methods, methodName)) return m;
    return nullptr;
}

const MethodInfo* TypeInfo::FindStaticMethod(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (const MethodInfo* m = FindByName(t->staticMethods, methodName)) return m;
    return nullptr;
}

// Compares record addresses, not names, which works because lookups give one record per C++ type.
// A type counts as being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Built on the first call, so registration code that runs during static initialisation still finds
// a constructed registry.
Registry& Registry::Get() {
    static Registry registry;
    return registry;
}

TypeInfo& Registry::Declare(std::string_view name, const std::type_info& cpp, TypeInfo::Kind kind) {
    auto byType = byCpp_.find(cpp);
    if (byType != byCpp_.end()) {
        // The first registration stands: a second name is only logged, and the kind passed with it
        // is not applied.
        if (byType->second->name != name)
            Log::Error("reflection", detail::GetCppName(cpp) + " is registered as \"" +
                                         byType->second->name + "\"; the second name \"" +
                                         std::string(name) + "\" is ignored");
        return *byType->second;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = std::string(name);
    info->kind = kind;
    info->cpp = &cpp;
    // Taken before info is moved away; the heap record keeps its address whichever container owns
    // it.
    TypeInfo* raw = info.get();
    auto taken = types_.find(name);
    if (taken != types_.end()) {
        // Replacing the holder would free a record its C++ type still finds.
        Log::Error("reflection", "the type name \"" + raw->name + "\" is taken by " +
                                     detail::GetCppName(*taken->second->cpp) + "; " +
                                     detail::GetCppName(cpp) + " is not registered");
        // The caller still gets a usable record to build into. It never enters byCpp_, so
        // declaring the type again repeats the error and adds another refused record.
        refused_.push_back(std::move(info));
        return *raw;
    }
    types_.emplace(raw->name, std::move(info));
    byCpp_.emplace(cpp, raw);
    return *raw;
}

// A second refusal of the same record does nothing, so the error is logged once.
void Registry::Refuse(TypeInfo& info, std::string_view reason) {
    if (IsRefused(info)) return;
    Log::Error("reflection", detail::GetCppName(*info.cpp) + " (\"" + info.name +
                                 "\") is not registered: " + std::string(reason));
    byCpp_.erase(*info.cpp);
    auto it = types_.find(info.name);
    if (it != types_.end() && it->second.get() == &info) {
        // Ownership must move out before the erase, which would otherwise destroy the record while
        // a builder still refers to it.
        refused_.push_back(std::move(it->second));
        types_.erase(it);
    }
}

bool Registry::IsRefused(const TypeInfo& info) const {
    for (const auto& refused : refused_)
        if (refused.get() == &info) return true;
    return false;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(const std::type_info& cpp) const {
    auto it = byCpp_.find(cpp);
    return it == byCpp_.end() ? nullptr : it->second;
}

const EnumInfo* Registry::FindEnum(const std::type_info& cpp) const {
    auto it = enumsByCpp_.find(cpp);
    return it == enumsByCpp_.end() ? nullptr : it->second;
}

const EnumInfo* Registry::FindEnum(std::string_view name) const {
    auto it = enums_.find(name);
    return it == enums_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> Registry::GetTypes() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : types_) out.push_back(info.get());
    return out;
}

// Runs in order of type name, not base before derived, so a reset must not rely on another having
// run. Refused types are skipped.
void Registry::ResetStatics() const {
    for (const auto& [name, info] : types_)
        if (info->resetStatics) info->resetStatics();
}

namespace detail {
std::string GetCppName(const std::type_info& cpp) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter. If it fails, the
    // raw type_info name is returned.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(cpp.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(cpp.name());
}

void NoSuchField(const TypeInfo& info, std::string_view name) {
    Log::Error("reflection", info.name + " has no field \"" + std::string(name) +
                                 "\" to mark required; add the field first");
}

// Always returns false, so a codec can report the error and fail in one return statement.
bool Mismatch(std::string* error, const char* expected, const Value& got) {
    if (error)
        *error = std::string(expected) + " expected, found " + GetKindName(got.kind) + " " +
                 got.ToString();
    return false;
}
}  // namespace detail

}  // namespace vk
