#pragma once
// Private to engine/nav: the first step of a build. The static colliders a
// surface takes in, as upright boxes and as triangles, each marked ground
// (Recast's walkable area) or not.

#include <string>
#include <vector>

#include "engine/core/vector.h"
#include "engine/core/world.h"

namespace vk {
class NavMeshSurface;
}

namespace vk::nav {

// A box standing upright (turned about y only). Its voxel columns are filled
// directly, which is many times faster than rasterising its triangles and
// is what level geometry mostly is.
struct Column {
    float x, z;          // the centre
    float ax, az;        // the box's own x axis, in the ground plane
    float halfX, halfZ;  // along its own x and z axes
    float bottom, top;
    unsigned char area;  // of the top face
};

struct Geometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices;          // three a triangle
    std::vector<unsigned char> areas;  // one a triangle
    std::vector<Column> columns;
    // The surface's baked mesh to read instead of building (nav_bake.h); empty: build.
    std::string bakedFile;

    // Any triangle or box top is ground.
    bool HasGround() const;
    // The bounds of the triangles and of the boxes' corners; low above high
    // when there is nothing.
    void GetBounds(Vec3& low, Vec3& high) const;
};

// The enabled colliders of active objects without an enabled Rigidbody, not
// triggers, not characters, on the surface's layers or under a modifier.
Geometry Gather(World& world, const NavMeshSurface& surface);

}  // namespace vk::nav
