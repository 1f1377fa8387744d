#pragma once

namespace vk {

// The colliders, the character controller and Rigidbody in the reflection
// registry. Called by RegisterEngineTypes.
void RegisterPhysicsTypes();

}  // namespace vk
