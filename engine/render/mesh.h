#pragma once
// The built-in shapes as triangle lists: positions, normals and texture
// coordinates. Every triangle (a, b, c) winds so that Cross(b - a, c - a)
// points out of the shape, the way its normals do.

#include <cstdint>
#include <vector>

#include "engine/core/vector.h"
#include "engine/render/mesh_renderer.h"

namespace vk {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three a triangle
};

Mesh MakeMesh(MeshKind kind);

}  // namespace vk
