#pragma once
// A mesh drawn at its object's pose: one of the built-in shapes (the sizes of
// the usual engine primitives) with a colour or a texture.
//
//   {"type": "MeshRenderer", "fields": {"mesh": "Box", "color": "#c03030"}}
//   {"type": "MeshRenderer", "fields": {"mesh": "Plane", "texture": "floor",
//    "textureScale": [4, 4]}}

#include <cstdint>
#include <string>

#include "engine/core/color.h"
#include "engine/core/reflection.h"
#include "engine/core/vector.h"

namespace vk {

enum class MeshKind : uint8_t {
    Box,       // 1 x 1 x 1, centred
    Plane,     // 10 x 10 in x and z, facing up (+y)
    Sphere,    // diameter 1
    Capsule,   // height 2 along y, diameter 1
    Cylinder,  // height 2 along y, diameter 1
};

class MeshRenderer : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    // The material's colour; with a texture it tints it. Alpha below 1 is see-through.
    Color color{1, 1, 1, 1};
    // A PNG picture in assets/textures, by name without ".png"; empty: the colour alone.
    std::string texture;
    Vec2 textureScale{1, 1};  // repeats of the texture across the mesh

    static void Reflect(TypeBuilder<MeshRenderer>& t);
};

}  // namespace vk
