#pragma once
// The navigation system each world makes for itself on first use
// (World::GetSystem<NavSystem>()): it builds the surface's mesh and moves the
// agents after the components' Update. The queries in nav_mesh.h go to it.

#include <memory>
#include <vector>

#include "engine/core/vector.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"

namespace vk {

class NavMeshAgent;
class NavMeshSurface;

class NavSystem : public WorldSystem {
public:
    explicit NavSystem(World& world);
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;
    ~NavSystem() override;

    // Builds a due mesh, then moves the agents by the frame's scaled time.
    void AfterUpdate(World& world) override;

    bool Build(NavMeshSurface& surface);
    bool HasNavMesh() const;
    bool SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance);
    bool CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners);
    // Polygons of the mesh: for tests.
    int GetPolygonCount() const;

    // The Recast and Detour side; defined in nav_internal.h.
    struct Impl;

private:
    friend class NavMesh;
    friend class NavMeshSurface;
    friend class NavMeshAgent;

    void AddSurface(NavMeshSurface& surface);
    void RemoveSurface(NavMeshSurface& surface);
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    bool SetDestination(NavMeshAgent& agent, Vec3 target);
    void Stop(NavMeshAgent& agent, bool stopped);
    void ResetPath(NavMeshAgent& agent);
    bool Warp(NavMeshAgent& agent, Vec3 position);
    float GetRemainingDistance(const NavMeshAgent& agent) const;
    bool IsPathPending(const NavMeshAgent& agent) const;
    Vec3 GetVelocity(const NavMeshAgent& agent) const;
    bool IsOnNavMesh(const NavMeshAgent& agent) const;

    std::unique_ptr<Impl> impl_;
};

}  // namespace vk
