#pragma once
// Private to engine/nav: the last step of a build. Detour's mesh of Recast's
// polygons, for the queries and the crowd.

#include "engine/nav/detour.h"
#include "engine/nav/nav_internal.h"
#include "engine/nav/nav_recast.h"

namespace vk {
class NavMeshSurface;
}

namespace vk::nav {

// Null, with an error line, when Detour cannot take the polygons.
Owned<dtNavMesh> MakeNavMesh(const PolyMesh& poly, const rcConfig& cfg,
                             const NavMeshSurface& surface);

}  // namespace vk::nav
