/*
 * Ties the JSON names of a particle look to its two fields.
 */
#include "engine/render/particle_renderer.h"

namespace vk {

void ParticleRenderer::Reflect(TypeBuilder<ParticleRenderer>& t) {
    t.Field("color", &ParticleRenderer::color).Field("size", &ParticleRenderer::size);
}

}  // namespace vk
