#pragma once
// Ref<T>: a typed component handle; ObjectRef: a scene-object handle. Both read
// empty (nullptr, false) from the moment their target is destroyed.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace vk {

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const GameObject* object) : id_(object ? object->GetId() : ObjectId{}) {}
    explicit ObjectRef(ObjectId id) : id_(id) {}

    GameObject* Get() const { return detail::ResolveObject(id_); }
    GameObject* operator->() const { return Get(); }
    GameObject& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId GetId() const { return id_; }
    bool operator==(const ObjectRef& other) const { return id_ == other.id_; }

private:
    ObjectId id_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* component) : id_(component ? component->GetId() : ComponentId{}) {}
    explicit Ref(ComponentId id) : id_(id) {}

    // The id came from a T when it was made, and a live slot with the same
    // generation still holds that T, so the cast is safe.
    T* Get() const { return static_cast<T*>(detail::ResolveComponent(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ComponentId GetId() const { return id_; }
    bool operator==(const Ref& other) const { return id_ == other.id_; }

private:
    ComponentId id_;
};

}  // namespace vk
