#pragma once

namespace vk {

// NavMeshSurface, NavMeshModifier and NavMeshAgent in the reflection
// registry. Called by RegisterEngineTypes.
void RegisterNavTypes();

}  // namespace vk
