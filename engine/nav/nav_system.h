#pragma once
// The navigation system each world makes for itself on first use
// (World::GetSystem<NavSystem>()): it builds the surface's mesh and moves the
// agents after the components' Update, in fixed steps of scaled game time
// (kStep, as many as the frame's time holds), then shows each agent between
// its last two steps. The queries in nav_mesh.h go to it.

#include <memory>
#include <vector>

#include "engine/core/signal.h"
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

    // The crowd's step, seconds of scaled game time.
    static constexpr double kStep = 1.0 / 60;
    // A frame steps at most this many times (half a second of game time at
    // a high time scale); the rest of a longer frame is dropped.
    static constexpr int kMaxStepsPerFrame = 30;

    // Raised after each step, the agents moved and their arrivals known.
    // Code that steers agents (a path follower) decides here, so that its
    // choices fall on the same game times at any frame rate.
    Signal<> stepped;

    // Builds a due mesh, then steps the crowd through the frame's scaled
    // time and sets the agents' transforms.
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
