/*
 * Turns Recast's polygons and height detail into a Detour mesh of a single tile. The parameters
 * only borrow Recast's arrays: dtCreateNavMeshData copies them into one block, which the finished
 * mesh owns. A failure is logged and gives null.
 */
#include "engine/nav/nav_detour.h"

#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_surface.h"

namespace vk::nav {
namespace {

void Fail(const char* step) {
    Log::Error("nav", std::string("the navigation mesh could not be built: ") + step);
}

}  // namespace

Owned<dtNavMesh> MakeNavMesh(const PolyMesh& poly, const rcConfig& cfg,
                             const NavMeshSurface& surface) {
    dtNavMeshCreateParams params;
    // Zero leaves out off-mesh links and puts the tile at grid position 0, 0.
    std::memset(&params, 0, sizeof(params));
    const rcPolyMesh* mesh = poly.mesh.get();
    const rcPolyMeshDetail* detail = poly.detail.get();
    params.verts = mesh->verts;
    params.vertCount = mesh->nverts;
    params.polys = mesh->polys;
    params.polyAreas = mesh->areas;
    params.polyFlags = mesh->flags;
    params.polyCount = mesh->npolys;
    params.nvp = mesh->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These come from the surface in world units, because cfg holds them as counts of voxels.
    params.walkableHeight = surface.agentHeight;
    params.walkableRadius = surface.agentRadius;
    params.walkableClimb = surface.agentClimb;
    rcVcopy(params.bmin, mesh->bmin);
    rcVcopy(params.bmax, mesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        Fail("the mesh data (too many polygons)");
        return nullptr;
    }
    Owned<dtNavMesh> nav(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh frees data at its own end, but only once init has taken it;
    // until then it must be freed here.
    if (!nav || dtStatusFailed(nav->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        Fail("the mesh");
        return nullptr;
    }
    return nav;
}

}  // namespace vk::nav
