#pragma once

namespace vk {

// AudioSource and AudioListener in the reflection registry. Called by
// RegisterEngineTypes.
void RegisterAudioTypes();

}  // namespace vk
