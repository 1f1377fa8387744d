#pragma once
// Navigation queries (engine/nav/README.md); they go to the world's NavSystem
// (nav_system.h), made on first use, and build a mesh that is due.
//
//   vk::NavMeshHit hit;
//   if (vk::NavMesh::SamplePosition(world, spot, hit, 2.0f)) guard->SetDestination(hit.position);

#include <vector>

#include "engine/core/vector.h"
#include "engine/core/world.h"

namespace vk {

struct NavMeshHit {
    Vec3 position{};  // on the mesh
    float distance = 0;
};

class NavMesh {
public:
    // The mesh point nearest `source` within maxDistance (metres).
    static bool SamplePosition(World& world, Vec3 source, NavMeshHit& hit, float maxDistance);
    // The corners of the shortest path on the mesh from `from` to `to`, both
    // ends included; false when either end is off the mesh or no path joins them.
    static bool CalculatePath(World& world, Vec3 from, Vec3 to, std::vector<Vec3>& corners);
    static bool Exists(World& world);
};

}  // namespace vk
