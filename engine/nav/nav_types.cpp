/*
 * Enters the navigation types in the shared reflection registry, along with the modifier mode's
 * names, which stand for the values 0, 1 and 2.
 */
#include "engine/nav/nav_types.h"

#include "engine/core/reflection.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"

namespace vk {

void RegisterNavTypes() {
    Registry& r = Registry::Get();
    r.Enum<NavMeshModifierMode>("NavMeshModifierMode",
                                {{"Walkable", 0}, {"NotWalkable", 1}, {"Ignore", 2}});
    r.Register<NavMeshSurface>("NavMeshSurface");
    r.Register<NavMeshModifier>("NavMeshModifier");
    r.Register<NavMeshAgent>("NavMeshAgent");
}

}  // namespace vk
