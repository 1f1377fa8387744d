#include "engine/engine_types.h"

#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"

namespace vk {

void RegisterEngineTypes() { Registry::Get().Register<RectTransform>("RectTransform"); }

}  // namespace vk
