#pragma once
// Handles with a generation: a reference to a scene object or component that
// reads as empty once its target is destroyed, never dangling. A slot's
// generation is bumped when its target is freed, so stale handles miss.

#include <cstdint>

namespace vk {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 = the empty handle
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return generation != 0; }
};

struct ComponentId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const ComponentId&) const = default;
    explicit operator bool() const { return generation != 0; }
};

class GameObject;
class Component;

namespace detail {
// Process-wide slot tables. They outlive every world, so a handle kept in a
// static across a restart still reads empty instead of dangling.
GameObject* ResolveObject(ObjectId id);
Component* ResolveComponent(ComponentId id);
}  // namespace detail

}  // namespace vk
