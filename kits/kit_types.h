#pragma once
// The kits' components in the reflection registry. Each kit registers its own
// in `Register<Kit>Types()` (kits/<kit>/<kit>_types.h); this calls them all.

namespace vk {

void RegisterKitTypes();

}  // namespace vk
