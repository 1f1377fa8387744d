#pragma once
// The minimap kit's components in the reflection registry: Minimap, and the
// demo's walker and hook listener.

namespace vk {

void RegisterMinimapTypes();

}  // namespace vk
