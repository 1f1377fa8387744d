#include "engine/core/reflection.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace vk {

// Physics and navigation (which reads the colliders) register together, so
// that the engine's list of registrations needs one line for both.
void RegisterPhysicsTypes() {
    Registry& r = Registry::Get();
    r.Enum<Axis>("Axis", {{"X", 0}, {"Y", 1}, {"Z", 2}});
    // Bases first: the derived types name them.
    r.Register<Collider>("Collider");
    r.Register<BoxCollider>("BoxCollider");
    r.Register<SphereCollider>("SphereCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
    r.Register<MeshCollider>("MeshCollider");
    r.Register<CharacterController>("CharacterController");
    r.Register<Rigidbody>("Rigidbody");

    r.Enum<NavMeshModifierMode>("NavMeshModifierMode",
                                {{"Walkable", 0}, {"NotWalkable", 1}, {"Ignore", 2}});
    r.Register<NavMeshSurface>("NavMeshSurface");
    r.Register<NavMeshModifier>("NavMeshModifier");
    r.Register<NavMeshAgent>("NavMeshAgent");
}

}  // namespace vk
