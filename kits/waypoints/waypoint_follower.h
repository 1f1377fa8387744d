#pragma once
// WaypointFollower: walks its object through a list of waypoints at a speed,
// once or in a loop, turning to face its way. Where the object has an active
// NavMeshAgent on a mesh (and `useAgent` is on), the agent walks it: the
// follower gives it one waypoint at a time as its destination, waits while
// the agent is stopped by other code, and moves on within `arriveDistance`,
// deciding after each of the crowd's fixed steps so that this path, too,
// does not depend on the frame rate. Without one it moves the transform itself along straight
// segments, by speed × the frame's scaled time, carrying what is left of a step past a waypoint
// into the next segment, so the path does not depend on the frame rate.
//
// Disabling or removing the follower stops the object where it stands: the
// agent's path is dropped and the walk bool goes false.

#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/signal.h"
#include "engine/core/vector.h"

namespace vk {

class Animator;
class NavMeshAgent;
class WaypointFollower;

// What a game hears from every follower. Listeners tied to a component go
// with it (vk::Owner).
struct WaypointHooks {
    // The follower reached waypoint `index` (before it turns to the next).
    Signal<WaypointFollower&, int> arrived;
    // A follower that does not loop reached its last waypoint.
    Signal<WaypointFollower&> finished;
};
WaypointHooks& GetWaypointHooks();

class WaypointFollower : public Component {
public:
    // Required, not empty; an emptied or destroyed waypoint is passed by.
    std::vector<ObjectRef> waypoints;
    float speed = 2;  // metres a second
    bool loop = true;
    // With an agent: the next waypoint is taken this close (metres, across the ground).
    float arriveDistance = 0.3f;
    // Degrees a second towards the way it goes; 0 turns at once.
    float turnSpeed = 360;
    // The Animator bool (on the object or a child) that is true while it walks; empty: none.
    std::string walkBool = "walking";
    // Let the object's NavMeshAgent walk it when it has one on a mesh.
    bool useAgent = true;

    static void Reflect(TypeBuilder<WaypointFollower>& t);

    // The waypoint it is heading for (the last one once a path without loop is done).
    int GetCurrentIndex() const { return index_; }
    bool IsFinished() const { return finished_; }
    bool IsWalking() const { return walking_; }
    // Whether the agent walks it this frame.
    bool IsUsingAgent() const { return usingAgent_; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    // The agent it may use: enabled, on an active object, `useAgent` on.
    NavMeshAgent* GetAgent() const;
    // Gives the agent the waypoint it heads for, unless it has it already.
    void SendTarget(NavMeshAgent* agent);
    // After each of the crowd's steps: the waypoint decisions.
    void OnNavStep();
    // Its walk bool, and on a step (`onStep`) the next waypoint once this one is reached.
    void FollowWithAgent(NavMeshAgent& agent, bool onStep);
    void MoveDirectly(float dt);
    void Turn(Vec3 way, float dt);
    // The next waypoint after `index_`; false at the end of a path without loop.
    bool Advance();
    // A live waypoint at `index_`, passing by empty ones; false when none is left.
    bool GetTarget(Vec3& target);
    void SetWalking(bool walking);
    void Stop();

    int index_ = 0;
    // The waypoint last given to the agent as its destination; -1: none.
    int sentIndex_ = -1;
    // Waypoints already reported off the mesh: a walker stuck on one would
    // otherwise write a line every frame.
    std::vector<int> reportedOffMesh_;
    void ReportOffMesh();
    bool finished_ = false;
    bool walking_ = false;
    bool walkSet_ = false;
    bool usingAgent_ = false;
    // Listens to the nav system's steps (from its first frame with an agent).
    bool listening_ = false;
};

}  // namespace vk
