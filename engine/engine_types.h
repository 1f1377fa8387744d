#pragma once

namespace vk {

// Registers the runtime's component types, records and enums with the
// reflection registry, module by module (each module's Register*Types in its
// *_types.h). Safe to call more than once; call it before registering game
// types that derive from them.
void RegisterEngineTypes();

}  // namespace vk
