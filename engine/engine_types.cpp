#include "engine/engine_types.h"

#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"

namespace vk {

void RegisterUiTypes();  // engine/ui/ui_types.cpp

void RegisterEngineTypes() {
    RegisterUiTypes();
}

}  // namespace vk
