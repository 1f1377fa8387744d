#pragma once
// Private to engine/nav: the agents on the mesh, as one Detour crowd: path
// following, local avoidance and separation.

#include "engine/core/vector.h"
#include "engine/nav/detour.h"
#include "engine/nav/nav_internal.h"

namespace vk {
class NavMeshAgent;
}

namespace vk::nav {

// An agent within this of its destination has arrived.
inline constexpr float kArrival = 0.05f;

// A crowd on the mesh for agents up to maxRadius wide; null when Detour
// cannot make it.
Owned<dtCrowd> MakeCrowd(dtNavMesh& mesh, float maxRadius);
// The crowd's settings for a component's values.
dtCrowdAgentParams ParamsFor(const NavMeshAgent& agent);
// Along the corners the crowd knows, then straight on to the destination.
float GetRemaining(const dtCrowdAgent& agent, Vec3 destination);
void ZeroVelocity(dtCrowdAgent& agent);

}  // namespace vk::nav
