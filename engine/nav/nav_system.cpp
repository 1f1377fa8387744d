/*
 * Turns the first registered surface into a Recast and Detour navigation mesh, runs a crowd over
 * it in fixed steps and answers point and path queries. The mesh, query, crowd and agent list live
 * in one Impl and stand or fall together: a null crowd or query means there is no usable mesh, and
 * the calls check for that first. Surfaces only mark a build as due; AfterUpdate, the queries,
 * SetDestination and Warp call EnsureBuilt before touching the mesh. Agents keep a crowd slot
 * index, with -1 for none, which is valid only for the current crowd.
 */
#include "engine/nav/nav_system.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_detour.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_internal.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_recast.h"
#include "engine/nav/nav_settings.h"

namespace vk {
namespace {

// How far from a point the mesh is searched for the point nearest it.
constexpr float kProjectAcross = 2, kProjectUp = 4;

}  // namespace

// The old mesh goes before anything can fail, so a failed build leaves no mesh rather than a stale
// one. Each stage feeds the next: geometry, settings, polygons, mesh, then query and crowd.
bool NavSystem::Impl::Build(NavMeshSurface& surface) {
    buildDue = false;
    DropMesh();

    const nav::Geometry geometry = nav::Gather(world, surface);
    if (!geometry.HasGround()) {
        Log::Error("nav",
                   "NavMeshSurface on " + surface.GetGameObject().GetPath() +
                       ": no walkable ground among the static colliders; no navigation mesh");
        return false;
    }
    rcConfig cfg;
    if (!nav::MakeConfig(surface, geometry, cfg)) return false;
    nav::PolyMesh poly;
    if (!nav::BuildPolyMesh(cfg, geometry, poly)) return false;
    rcPolyMesh& polys = *poly.mesh;
    if (polys.npolys == 0) {
        Log::Error("nav",
                   "NavMeshSurface on " + surface.GetGameObject().GetPath() +
                       ": no ground is wide and tall enough for the agent; no navigation mesh");
        return false;
    }
    // The query filter includes only kWalkFlag, and Detour passes a polygon only if it shares a
    // flag with the filter, so polygons of other areas, left at 0, are never searched or crossed.
    for (int n = 0; n < polys.npolys; ++n)
        polys.flags[n] = polys.areas[n] == RC_WALKABLE_AREA ? nav::kWalkFlag : 0;
    mesh = nav::MakeNavMesh(poly, cfg, surface);
    if (!mesh) return false;

    // The crowd is sized for its widest agent: with a surface radius of 0.5 and registered agents
    // of 0.4 and 0.8, it gets 0.8.
    float maxRadius = surface.agentRadius;
    for (const NavMeshAgent* a : agents) maxRadius = std::max(maxRadius, a->radius);
    query.reset(dtAllocNavMeshQuery());
    crowd = nav::MakeCrowd(*mesh, maxRadius);
    if (!query || dtStatusFailed(query->init(mesh.get(), nav::kMaxPathNodes)) || !crowd) {
        DropMesh();
        Log::Error("nav", "the navigation mesh could not be built: the queries");
        return false;
    }
    filter.setIncludeFlags(nav::kWalkFlag);
    polygons = polys.npolys;
    // DropMesh took every agent's slot away, so all are placed anew, once the crowd, query and
    // filter are ready.
    for (NavMeshAgent* a : agents) Place(*a);
    return true;
}

void NavSystem::Impl::DropMesh() {
    // The indices name slots of the crowd about to be freed. The crowd and query point into the
    // mesh, so the mesh is freed last.
    for (NavMeshAgent* a : agents) a->crowdIndex_ = -1;
    crowd.reset();
    query.reset();
    mesh.reset();
    polygons = 0;
    unstepped = 0;
}

// The extents are half sizes, so the search box is 4 wide and 8 tall, centred on the point. Detour
// reports success with a zero ref when the box holds no polygon, hence the second test. On failure
// nearest is left as it was.
bool NavSystem::Impl::Project(Vec3 point, dtPolyRef& ref, Vec3& nearest) const {
    ref = 0;
    if (!query) return false;
    const float extents[3] = {kProjectAcross, kProjectUp, kProjectAcross};
    float out[3];
    if (dtStatusFailed(query->findNearestPoly(&point.x, extents, &filter, &ref, out)) || !ref)
        return false;
    nearest = {out[0], out[1], out[2]};
    return true;
}

// ---- NavSystem ----

NavSystem::NavSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}

NavSystem::~NavSystem() {
    // Components that outlive the system (none in a world, which frees its
    // objects first) must not call back into it.
    for (NavMeshAgent* a : impl_->agents) a->system_ = nullptr, a->crowdIndex_ = -1;
    for (NavMeshSurface* s : impl_->surfaces) s->system_ = nullptr;
}

void NavSystem::AfterUpdate(World& world) {
    impl_->EnsureBuilt();
    const float dt = world.GetClock().GetDeltaTime();
    // Scaled time: at time scale 0 the agents stand still.
    if (!impl_->crowd || dt <= 0) return;
    impl_->Sync();
    impl_->unstepped += dt;
    // Frame times are floats: a frame that ends a step within a millionth
    // of a second of it still takes that step, or a 144 fps run would step
    // a frame late now and then.
    constexpr double kSlack = 1e-6;
    int steps = 0;
    // At 144 fps a frame adds about 0.0069 s: the third brings the sum to 0.0208, one step of
    // 0.0167 is taken, and the 0.0042 left shows the agents a quarter of the way between steps.
    while (impl_->unstepped + kSlack >= kStep && steps < kMaxStepsPerFrame) {
        impl_->unstepped -= kStep;
        ++steps;
        impl_->Step(static_cast<float>(kStep));
        impl_->stepping = true;
        stepped.Invoke();
        impl_->stepping = false;
        // A listener may have taken the mesh away.
        if (!impl_->crowd) return;
    }
    // After a 1 s frame 30 steps use half of it; the other half is cut to one step, so the backlog
    // cannot grow from frame to frame.
    if (steps == kMaxStepsPerFrame) impl_->unstepped = std::min(impl_->unstepped, kStep);
    // The slack can leave the remainder just below zero, so the fraction is clamped.
    impl_->Show(static_cast<float>(std::clamp(impl_->unstepped / kStep, 0.0, 1.0)));
}

bool NavSystem::Build(NavMeshSurface& surface) {
    if (impl_->surfaces.empty() || impl_->surfaces.front() != &surface) {
        Log::Error("nav", "BuildNavMesh on " + surface.GetGameObject().GetPath() +
                              ": it is not the world's active NavMeshSurface");
        return false;
    }
    return impl_->Build(surface);
}

bool NavSystem::HasNavMesh() const {
    return impl_->mesh != nullptr;
}

// The search box reaches past maxDistance at its corners: with 1, a point 0.9 off on each axis is
// found but lies 1.56 away, so the true distance is checked too. A NaN maxDistance is refused, and
// hit changes only on success.
bool NavSystem::SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance) {
    impl_->EnsureBuilt();
    if (!impl_->query || !(maxDistance >= 0)) return false;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float out[3];
    if (dtStatusFailed(
            impl_->query->findNearestPoly(&source.x, extents, &impl_->filter, &ref, out)) ||
        !ref)
        return false;
    const Vec3 nearest{out[0], out[1], out[2]};
    const float distance = Distance(source, nearest);
    if (distance > maxDistance) return false;
    hit.position = nearest;
    hit.distance = distance;
    return true;
}

bool NavSystem::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
    corners.clear();
    impl_->EnsureBuilt();
    dtPolyRef start, end;
    Vec3 a, b;
    if (!impl_->Project(from, start, a) || !impl_->Project(to, end, b)) return false;
    dtPolyRef path[nav::kMaxPath];
    int count = 0;
    impl_->query->findPath(start, end, &a.x, &b.x, &impl_->filter, path, &count, nav::kMaxPath);
    // When the goal cannot be reached, Detour returns a path to the polygon closest to it. Only a
    // path ending in the goal's own polygon counts.
    if (count == 0 || path[count - 1] != end) return false;
    float points[nav::kMaxPath * 3];
    int pointCount = 0;
    impl_->query->findStraightPath(&a.x, &b.x, path, count, points, nullptr, nullptr, &pointCount,
                                   nav::kMaxPath);
    for (int n = 0; n < pointCount; ++n)
        corners.push_back({points[n * 3], points[n * 3 + 1], points[n * 3 + 2]});
    return !corners.empty();
}

int NavSystem::GetPolygonCount() const {
    return impl_->polygons;
}

// A later surface is still listed, so that it can take over when those before it are removed.
void NavSystem::AddSurface(NavMeshSurface& surface) {
    impl_->surfaces.push_back(&surface);
    if (impl_->surfaces.size() > 1) {
        Log::Error("nav", "a second NavMeshSurface (on " + surface.GetGameObject().GetPath() +
                              ") is ignored while the first is active");
        return;
    }
    impl_->buildDue = true;
}

void NavSystem::RemoveSurface(NavMeshSurface& surface) {
    // Must be read before the erase, which changes the front. With A and B listed, removing A
    // drops the mesh and makes B due; removing B leaves the mesh alone.
    const bool active = !impl_->surfaces.empty() && impl_->surfaces.front() == &surface;
    std::erase(impl_->surfaces, &surface);
    if (!active) return;
    impl_->DropMesh();
    impl_->buildDue = !impl_->surfaces.empty();
}

void NavSystem::AddAgent(NavMeshAgent& agent) {
    impl_->agents.push_back(&agent);
    impl_->Place(agent);
}

void NavSystem::RemoveAgent(NavMeshAgent& agent) {
    impl_->Unplace(agent);
    std::erase(impl_->agents, &agent);
}

bool NavSystem::SetDestination(NavMeshAgent& agent, Vec3 target) {
    impl_->EnsureBuilt();
    agent.arrived_ = false;
    if (!impl_->query) {
        // No mesh yet: kept until the agent is on one.
        agent.destination_ = target;
        agent.hasDestination_ = true;
        return true;
    }
    dtPolyRef ref;
    Vec3 nearest;
    // With a mesh, the destination kept is the nearest point on it, not the raw target; a target
    // too far from it is refused.
    if (!impl_->Project(target, ref, nearest)) return false;
    agent.destination_ = nearest;
    agent.hasDestination_ = true;
    impl_->RequestTarget(agent);
    return true;
}

void NavSystem::Stop(NavMeshAgent& agent, bool stopped) {
    if (!impl_->crowd || agent.crowdIndex_ < 0) return;
    if (stopped) {
        impl_->Halt(agent);
    } else if (agent.hasDestination_ && !agent.arrived_) {
        impl_->RequestTarget(agent);
    }
}

void NavSystem::ResetPath(NavMeshAgent& agent) {
    if (!impl_->crowd || agent.crowdIndex_ < 0) return;
    impl_->Halt(agent);
}

// Place is given only the agent, so the transform must hold the new position first. The agent is
// moved even when the result is false.
bool NavSystem::Warp(NavMeshAgent& agent, Vec3 position) {
    impl_->EnsureBuilt();
    agent.GetTransform().SetPosition(position);
    impl_->Unplace(agent);
    impl_->Place(agent);
    return IsOnNavMesh(agent);
}

float NavSystem::GetRemainingDistance(const NavMeshAgent& agent) const {
    return agent.remaining_;
}

bool NavSystem::IsPathPending(const NavMeshAgent& agent) const {
    if (!impl_->crowd || agent.crowdIndex_ < 0) return false;
    const unsigned char state = impl_->crowd->getAgent(agent.crowdIndex_)->targetState;
    return state == DT_CROWDAGENT_TARGET_REQUESTING ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

Vec3 NavSystem::GetVelocity(const NavMeshAgent& agent) const {
    if (!impl_->crowd || agent.crowdIndex_ < 0) return {};
    const float* v = impl_->crowd->getAgent(agent.crowdIndex_)->vel;
    return {v[0], v[1], v[2]};
}

bool NavSystem::IsOnNavMesh(const NavMeshAgent& agent) const {
    return impl_->crowd && agent.crowdIndex_ >= 0 &&
           impl_->crowd->getAgent(agent.crowdIndex_)->state != DT_CROWDAGENT_STATE_INVALID;
}

// ---- NavMesh ----

bool NavMesh::SamplePosition(World& world, Vec3 source, NavMeshHit& hit, float maxDistance) {
    return world.GetSystem<NavSystem>().SamplePosition(source, hit, maxDistance);
}

bool NavMesh::CalculatePath(World& world, Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
    return world.GetSystem<NavSystem>().CalculatePath(from, to, corners);
}

bool NavMesh::Exists(World& world) {
    NavSystem& system = world.GetSystem<NavSystem>();
    // HasNavMesh only looks, so a due build has to run first or its mesh would be reported
    // missing.
    system.impl_->EnsureBuilt();
    return system.HasNavMesh();
}

}  // namespace vk
