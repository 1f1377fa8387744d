/*
 * Registers the light's colour and intensity under their names for reflection.
 */
#include "engine/render/light.h"

namespace vk {

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color).Field("intensity", &Light::intensity);
}

}  // namespace vk
