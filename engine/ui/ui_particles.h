#pragma once
// The particles of a ParticleSystem on the same object drawn in the UI, over
// the panels under it, as confetti over a win: each particle shows at its
// spot in the rect (the effect's sphere of `radius` spread over the rect's
// width and height) and falls `fallSpeed` reference units a second of its
// age, fading out over its lifetime. A 3D camera does not draw these.

#include "engine/core/reflection.h"
#include "engine/ui/graphic.h"

namespace vk {

class UiParticles : public Graphic {
public:
    float size = 14;        // a piece's side, reference units
    float fallSpeed = 160;  // reference units a second

    UiParticles() { raycastTarget = false; }
    static void Reflect(TypeBuilder<UiParticles>& t);
};

}  // namespace vk
