#pragma once

namespace vk {

// The first-person kit's components in the reflection registry. Called by
// RegisterKitTypes; safe to call more than once.
void RegisterFpsTypes();

}  // namespace vk
