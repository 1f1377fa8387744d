#pragma once

namespace vk {

// Cameras, mesh renderers, lights, render settings and particle looks in the
// reflection registry. Called by RegisterEngineTypes.
void RegisterRenderTypes();

}  // namespace vk
