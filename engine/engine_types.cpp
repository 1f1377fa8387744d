#include "engine/engine_types.h"

#include "engine/anim/anim_types.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/render/render_types.h"
#include "engine/ui/rect_transform.h"

namespace vk {

void RegisterUiTypes();  // engine/ui/ui_types.cpp
void RegisterPhysicsTypes();  // engine/physics/physics_types.cpp, with engine/nav

void RegisterEngineTypes() {
    RegisterUiTypes();
    RegisterPhysicsTypes();
    RegisterAnimTypes();
    RegisterRenderTypes();
    Registry::Get().Register<AudioSource>("AudioSource");
    Registry::Get().Register<AudioListener>("AudioListener");
}

}  // namespace vk
