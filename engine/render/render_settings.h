#pragma once
// The scene's lighting and fog, on one object of the scene (the first live
// one counts). Without one the scene has the default ambient light and no fog.
//
//   {"type": "RenderSettings", "fields": {"ambientLight": [0.3, 0.3, 0.35],
//    "fog": true, "fogColor": "#8090a0", "fogStartDistance": 10, "fogEndDistance": 60}}

#include <cstdint>

#include "engine/core/color.h"
#include "engine/core/reflection.h"

namespace vk {

enum class FogMode : uint8_t {
    Linear,       // none before fogStartDistance, full at fogEndDistance
    Exponential,  // 1 - e^(-fogDensity * distance)
};

class RenderSettings : public Component {
public:
    Color ambientLight{0.21f, 0.23f, 0.26f, 1};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::Linear;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    float fogDensity = 0.01f;

    static void Reflect(TypeBuilder<RenderSettings>& t);
};

}  // namespace vk
