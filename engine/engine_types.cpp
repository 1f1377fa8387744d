#include "engine/engine_types.h"

#include "engine/anim/anim_types.h"
#include "engine/audio/audio_types.h"
#include "engine/nav/nav_types.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_types.h"

namespace vk {

// The core and input modules have no types of their own to register.
void RegisterEngineTypes() {
    RegisterUiTypes();
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterAnimTypes();
    RegisterRenderTypes();
    RegisterAudioTypes();
}

}  // namespace vk
