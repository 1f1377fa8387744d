/*
 * Registers PlayerController and MouseLook under their class names, separately from the kit's
 * interaction components.
 */
#include "kits/fps/fps_types.h"

#include "engine/core/reflection.h"
#include "kits/fps/mouse_look.h"
#include "kits/fps/player_controller.h"

namespace vk {

void RegisterFpsTypes() {
    Registry& r = Registry::Get();
    r.Register<PlayerController>("PlayerController");
    r.Register<MouseLook>("MouseLook");
}

}  // namespace vk
