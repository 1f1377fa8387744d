#include "kits/fps/fps_types.h"

#include "engine/core/reflection.h"

namespace vk {

void RegisterFpsTypes() {
    [[maybe_unused]] Registry& r = Registry::Get();
}

}  // namespace vk
