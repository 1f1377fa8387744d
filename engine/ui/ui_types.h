#pragma once

namespace vk {

// Canvases, rect layouts, images, texts and buttons with their records and
// enums in the reflection registry. Called by RegisterEngineTypes.
void RegisterUiTypes();

}  // namespace vk
