#pragma once
// Navigation queries, and the navigation system each world makes for itself
// on first use (engine/nav/README.md). Queries build a mesh that is due.
//
//   vk::NavMeshHit hit;
//   if (vk::NavMesh::SamplePosition(world, spot, hit, 2.0f)) guard->SetDestination(hit.position);

#include <memory>
#include <vector>

#include "engine/core/vector.h"
#include "engine/core/world.h"

namespace vk {

class NavMeshAgent;
class NavMeshSurface;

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

    // The Recast and Detour side; defined in nav_system.cpp.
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
