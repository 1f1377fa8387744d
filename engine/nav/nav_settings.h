#pragma once
// Private to engine/nav: the second step of a build. Recast's voxel and
// polygon settings from the surface's agent sizes, over the geometry's bounds.

#include "engine/nav/detour.h"
#include "engine/nav/nav_geometry.h"

namespace vk {
class NavMeshSurface;
}

namespace vk::nav {

// False, with an error line, when the grid would have no cells or too many.
bool MakeConfig(const NavMeshSurface& surface, const Geometry& geometry, rcConfig& cfg);

}  // namespace vk::nav
