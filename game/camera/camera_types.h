#pragma once
// The third-person camera's types in the reflection registry: the rig, its
// rings and effects as records, the ring positions, and the demo's ball.

namespace game {

void RegisterCameraTypes();

}  // namespace game
