/*
 * Lists the serialized fields by name; a scene's JSON keys have to match these strings.
 */
#include "engine/render/mesh_renderer.h"

namespace vk {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh)
        .Field("color", &MeshRenderer::color)
        .Field("texture", &MeshRenderer::texture)
        .Field("textureScale", &MeshRenderer::textureScale);
}

}  // namespace vk
