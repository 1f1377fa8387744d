#pragma once
// Private to engine/nav: Recast and Detour objects owned by unique_ptr, the
// limits the build and the crowd share, and the Recast and Detour side of
// NavSystem. Game code never sees it. The build runs in steps, one a file:
// gather the geometry (nav_geometry), settle the voxel settings
// (nav_settings), voxelise it into polygons (nav_recast), make Detour's mesh
// of them (nav_detour); agents then walk it in a crowd (nav_crowd).

#include <memory>
#include <vector>

#include "engine/core/vector.h"
#include "engine/nav/detour.h"
#include "engine/nav/nav_system.h"

namespace vk::nav {

inline constexpr int kMaxAgents = 64;
inline constexpr int kMaxPath = 256;
inline constexpr int kMaxPathNodes = 2048;
// The polygon flag of walkable ground; queries include only it.
inline constexpr unsigned short kWalkFlag = 1;

struct Deleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

// A voxel coordinate as an int within [low, high]: clamped while still a
// float, so that the conversion is always defined. NaN must be refused
// before (it would clamp to `low`, a made-up place).
inline int ToCell(float v, int low, int high) {
    if (!(v > static_cast<float>(low))) return low;
    if (v >= static_cast<float>(high)) return high;
    return static_cast<int>(v);
}

}  // namespace vk::nav

namespace vk {

struct NavSystem::Impl {
    explicit Impl(World& w) : world(w) {}

    // Builds the mesh when one is due (a query, or the frame's update).
    void EnsureBuilt() {
        if (buildDue && !surfaces.empty()) Build(*surfaces.front());
    }
    bool Build(NavMeshSurface& surface);
    void DropMesh();
    bool Project(Vec3 point, dtPolyRef& ref, Vec3& nearest) const;
    // The crowd's side, in nav_crowd.cpp.
    void Place(NavMeshAgent& agent);
    void Unplace(NavMeshAgent& agent);
    void RequestTarget(NavMeshAgent& agent);
    // Stops the agent where it stands: drops its move and its speed.
    void Halt(NavMeshAgent& agent);
    // Once a frame, before the steps: scripts' moves and changed settings.
    void Sync();
    // One crowd step of `dt` seconds.
    void Step(float dt);
    // Each agent's transform, `t` of the way from its last step but one to its last.
    void Show(float t);

    World& world;
    std::vector<NavMeshSurface*> surfaces;
    std::vector<NavMeshAgent*> agents;
    bool buildDue = false;
    nav::Owned<dtNavMesh> mesh;
    nav::Owned<dtNavMeshQuery> query;
    nav::Owned<dtCrowd> crowd;
    dtQueryFilter filter;
    int polygons = 0;
    // Scaled game time not yet stepped (seconds).
    double unstepped = 0;
    // The step's listeners are running.
    bool stepping = false;
};

}  // namespace vk
