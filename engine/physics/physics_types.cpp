/*
 * Fills the shared reflection registry with the physics component types and the Axis enum.
 */
#include "engine/physics/physics_types.h"

#include "engine/core/reflection.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace vk {

void RegisterPhysicsTypes() {
    Registry& r = Registry::Get();
    // The values are written out by hand, so they must be kept equal to the enumerators of Axis if
    // those change.
    r.Enum<Axis>("Axis", {{"X", 0}, {"Y", 1}, {"Z", 2}});
    // Bases first: the derived types name them.
    r.Register<Collider>("Collider");
    r.Register<BoxCollider>("BoxCollider");
    r.Register<SphereCollider>("SphereCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
    r.Register<MeshCollider>("MeshCollider");
    r.Register<CharacterController>("CharacterController");
    r.Register<Rigidbody>("Rigidbody");
}

}  // namespace vk
