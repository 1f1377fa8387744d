/*
 * Names the fields of the scene's light and fog for reflection. All fog fields are listed
 * whichever mode is chosen, so both modes' values can be set.
 */
#include "engine/render/render_settings.h"

namespace vk {

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& t) {
    t.Field("ambientLight", &RenderSettings::ambientLight)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogMode", &RenderSettings::fogMode)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("fogDensity", &RenderSettings::fogDensity);
}

}  // namespace vk
