#pragma once
// The world's side of the handle tables: allocation, and resolving targets that
// are marked destroyed but not yet gone (the end-of-frame cleanup needs them).

#include <cstddef>

#include "engine/core/handle.h"

namespace vk::detail {

ObjectId AllocObject(GameObject* object);
void FreeObject(ObjectId id);
ComponentId AllocComponent(Component* component);
void FreeComponent(ComponentId id);
GameObject* ResolveObjectRaw(ObjectId id);
Component* ResolveComponentRaw(ComponentId id);
// Slots in use: objects and components made and not yet freed, in every world.
size_t CountLiveObjects();
size_t CountLiveComponents();

}  // namespace vk::detail
