#pragma once
// Private to engine/nav: the third step of a build. Recast's pipeline from the
// geometry to polygons with their height detail: voxelise the triangles and
// fill the boxes' columns, filter what an agent cannot stand on, erode by its
// radius, partition into regions, trace contours, make polygons.

#include "engine/nav/detour.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_internal.h"

namespace vk::nav {

struct PolyMesh {
    Owned<rcPolyMesh> mesh;
    Owned<rcPolyMeshDetail> detail;
};

// False, with an error line naming the step, when a step fails. What Recast
// itself reports goes to our log too (tag "nav").
bool BuildPolyMesh(const rcConfig& cfg, const Geometry& geometry, PolyMesh& out);

}  // namespace vk::nav
