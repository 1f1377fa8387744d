/*
 * Adds the minimap component and its two demo helpers to the reflection registry under fixed
 * string names.
 */
#include "kits/minimap/minimap_types.h"

#include "engine/core/reflection.h"
#include "kits/minimap/demo/minimap_demo.h"
#include "kits/minimap/minimap.h"

namespace vk {

void RegisterMinimapTypes() {
    Registry& r = Registry::Get();
    r.Register<Minimap>("Minimap");
    r.Register<MinimapDemoWalker>("MinimapDemoWalker");
    r.Register<MinimapDemoLog>("MinimapDemoLog");
}

}  // namespace vk
