#pragma once

namespace vk {

// Registers the runtime's own component types (rect layouts, and later UI,
// audio, physics) with the reflection registry. Safe to call more than once;
// call it before registering game types that derive from them.
void RegisterEngineTypes();

}  // namespace vk
