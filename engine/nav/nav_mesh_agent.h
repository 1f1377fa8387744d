#pragma once
// NavMeshAgent: a character that walks the navigation mesh to a destination,
// around obstacles and around the other agents (Detour's crowd), turning to
// face the way it goes. The crowd moves in fixed steps of scaled game time
// (NavSystem::kStep), so a walk is the same at any frame rate; at time scale
// 0 agents stand still. The transform, set after the components' Update,
// shows the agent between its last two steps: smooth at any frame rate, and
// up to one step behind GetNextPosition(). A disabled agent (or one on an
// inactive object) does not move, and the others do not steer round it.
//
// The agent's transform is at its feet on the mesh (plus baseOffset). Moving
// the transform by a script puts the agent there, as Warp does.

#include <cstdint>

#include "engine/core/quaternion.h"
#include "engine/core/reflection.h"
#include "engine/core/vector.h"

namespace vk {

class NavSystem;

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;        // metres a second
    float angularSpeed = 120;  // degrees a second
    float acceleration = 8;    // metres a second squared
    // Arrives this far from the destination.
    float stoppingDistance = 0;
    float radius = 0.5f;
    float height = 2;
    // The transform's height above the mesh.
    float baseOffset = 0;
    bool updateRotation = true;

    ~NavMeshAgent() override;
    static void Reflect(TypeBuilder<NavMeshAgent>& t);

    // Walks to the point of the mesh nearest `target`. False when no mesh
    // point is near it. An inactive agent keeps it for when it is enabled.
    bool SetDestination(Vec3 target);
    Vec3 GetDestination() const { return destination_; }
    // Stops where it is and keeps its path; false walks on.
    bool IsStopped() const { return stopped_; }
    void SetIsStopped(bool stopped);
    // Along the path to the destination; 0 with no path.
    float GetRemainingDistance() const;
    // Has a destination it has not reached yet.
    bool HasPath() const;
    // The path is still being searched for.
    bool IsPathPending() const;
    Vec3 GetVelocity() const;
    // Where the crowd's last step put the transform; the transform itself
    // gets there by the next step. Off the mesh: the transform's position.
    Vec3 GetNextPosition() const;
    bool IsOnNavMesh() const;
    // Puts the agent on the mesh point nearest `position`; its destination stays.
    bool Warp(Vec3 position);
    // Forgets the destination; the agent stops.
    void ResetPath();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;
    void SetDestinationField(Vec3 target) { SetDestination(target); }

    NavSystem* system_ = nullptr;
    int crowdIndex_ = -1;
    bool hasDestination_ = false;
    bool arrived_ = false;
    bool stopped_ = false;
    Vec3 destination_{};
    float remaining_ = 0;
    // The transform's pose at the crowd's last two steps; the transform is
    // shown between them by how far game time is into the next step.
    Vec3 stepFrom_{}, stepTo_{};
    Quat turnFrom_{}, turnTo_{};
    // Where the agent last put its transform, to tell a script's move or turn.
    Vec3 placed_{};
    Quat placedRotation_{};
};

}  // namespace vk
