#pragma once
// A directional light, as the sun: it shines along its object's forward axis
// (+z) everywhere in the scene. Up to four lights count; further ones are
// left out. Ambient light and fog are the scene's RenderSettings.

#include "engine/core/color.h"
#include "engine/core/reflection.h"

namespace vk {

class Light : public Component {
public:
    Color color{1, 0.96f, 0.84f, 1};
    float intensity = 1;

    static void Reflect(TypeBuilder<Light>& t);
};

}  // namespace vk
