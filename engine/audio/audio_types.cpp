/*
 * Registers the audio components under the names by which the reflection registry knows them.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"

namespace vk {

void RegisterAudioTypes() {
    Registry& r = Registry::Get();
    r.Register<AudioSource>("AudioSource");
    r.Register<AudioListener>("AudioListener");
}

}  // namespace vk
