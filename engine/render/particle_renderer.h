#pragma once
// How the particles of a ParticleSystem on the same object look: round
// billboards that face the camera. An effect without one is drawn with these
// defaults (a warm glow).

#include "engine/core/color.h"
#include "engine/core/reflection.h"

namespace vk {

class ParticleRenderer : public Component {
public:
    Color color{1, 0.85f, 0.4f, 0.8f};
    float size = 0.15f;  // world units across

    static void Reflect(TypeBuilder<ParticleRenderer>& t);
};

}  // namespace vk
