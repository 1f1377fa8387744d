/*
 * Runs the agents as members of one Detour crowd and carries the results back to their transforms.
 * Place and Unplace tie an agent to a crowd slot through crowdIndex_, where -1 means none. Sync
 * takes in what scripts changed, Step advances the crowd and records both ends of the move, and
 * Show blends the transform between them. placed_ and placedRotation_ hold the last values
 * written, by which Sync tells a script's move from the crowd's, so Sync must run before Show
 * overwrites them.
 */
#include "engine/nav/nav_crowd.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/core/quaternion.h"
#include "engine/nav/nav_mesh_agent.h"

namespace vk::nav {
namespace {

// The avoidance level agents use: the third of MakeCrowd's four (7 divisions,
// 2 rings, depth 3), fine enough to pass in a corridor, cheap enough for many.
constexpr unsigned char kAvoidanceType = 2;

}  // namespace

Owned<dtCrowd> MakeCrowd(dtNavMesh& mesh, float maxRadius) {
    Owned<dtCrowd> crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(kMaxAgents, std::max(maxRadius, 0.5f), &mesh)) return nullptr;
    dtCrowd& c = *crowd;
    // Filter 0 is the one agents use, since ParamsFor leaves the filter type at zero.
    c.getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    // Four avoidance levels, from coarse to fine: velocity samples in
    // divisions, rings and refinement depth.
    const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int n = 0; n < 4; ++n) {
        dtObstacleAvoidanceParams avoid = *c.getObstacleAvoidanceParams(0);
        avoid.velBias = 0.5f;
        avoid.adaptiveDivs = levels[n][0];
        avoid.adaptiveRings = levels[n][1];
        avoid.adaptiveDepth = levels[n][2];
        c.setObstacleAvoidanceParams(n, &avoid);
    }
    return crowd;
}

// Values below a floor are raised to it before they reach Detour. The two ranges grow with the
// radius: 0.5 gives 6 and 15.
dtCrowdAgentParams ParamsFor(const NavMeshAgent& agent) {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = std::max(agent.radius, 0.01f);
    p.height = std::max(agent.height, 0.01f);
    p.maxAcceleration = std::max(agent.acceleration, 0.0f);
    p.maxSpeed = std::max(agent.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = kAvoidanceType;
    p.separationWeight = 2;
    return p;
}

// From (0,0,0) with corners (3,0,0) and (3,0,4) the sum is 3 + 4 = 7. If the last corner is not
// the path's end and the destination is (3,0,10), another 6 makes 13.
float GetRemaining(const dtCrowdAgent& a, Vec3 destination) {
    Vec3 at{a.npos[0], a.npos[1], a.npos[2]};
    float total = 0;
    for (int n = 0; n < a.ncorners; ++n) {
        const Vec3 corner{a.cornerVerts[n * 3], a.cornerVerts[n * 3 + 1], a.cornerVerts[n * 3 + 2]};
        total += Distance(at, corner);
        at = corner;
    }
    // Only the next few corners are known; the rest is taken as a straight line.
    if (a.ncorners == 0 || !(a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END))
        total += Distance(at, destination);
    return total;
}

void ZeroVelocity(dtCrowdAgent& agent) {
    for (float* v : {agent.vel, agent.dvel, agent.nvel}) v[0] = v[1] = v[2] = 0;
}

}  // namespace vk::nav

namespace vk {

// Does nothing without a crowd or for an agent that already has a slot. With baseOffset 1, a
// transform at height 3 has its feet at 2; if the mesh there is at 1.9, the transform ends at 2.9.
void NavSystem::Impl::Place(NavMeshAgent& agent) {
    if (!crowd || agent.crowdIndex_ >= 0) return;
    Transform& t = agent.GetTransform();
    const Vec3 feet = t.GetPosition() - Vec3{0, agent.baseOffset, 0};
    const dtCrowdAgentParams params = nav::ParamsFor(agent);
    const int index = crowd->addAgent(&feet.x, &params);
    if (index < 0) {
        Log::Error("nav", "NavMeshAgent on " + agent.GetGameObject().GetPath() + ": more than " +
                              std::to_string(nav::kMaxAgents) + " agents; this one does not move");
        return;
    }
    agent.crowdIndex_ = index;
    const dtCrowdAgent* a = crowd->getAgent(index);
    // The slot is kept and placed_ records the spot, so Sync tries again only after the transform
    // moves.
    if (a->state == DT_CROWDAGENT_STATE_INVALID) {
        Log::Error("nav", "NavMeshAgent on " + agent.GetGameObject().GetPath() +
                              " is not near the navigation mesh; it does not move");
        agent.placed_ = agent.stepFrom_ = agent.stepTo_ = t.GetPosition();
        return;
    }
    // An agent stands on the mesh from the start: it snaps to the nearest point.
    t.SetPosition(Vec3{a->npos[0], a->npos[1], a->npos[2]} + Vec3{0, agent.baseOffset, 0});
    // Both ends of the step are the same point, so Show does not slide the agent in from its old
    // position.
    agent.placed_ = agent.stepFrom_ = agent.stepTo_ = t.GetPosition();
    agent.placedRotation_ = agent.turnFrom_ = agent.turnTo_ = t.GetRotation();
    // A new slot has no target, so an unfinished journey is requested again.
    if (agent.hasDestination_ && !agent.arrived_) RequestTarget(agent);
}

void NavSystem::Impl::Unplace(NavMeshAgent& agent) {
    if (crowd && agent.crowdIndex_ >= 0) crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
}

void NavSystem::Impl::RequestTarget(NavMeshAgent& agent) {
    if (!crowd || agent.crowdIndex_ < 0 || agent.stopped_) return;
    dtPolyRef ref;
    Vec3 nearest;
    if (!Project(agent.destination_, ref, nearest)) {
        agent.hasDestination_ = false;
        return;
    }
    // Distances are measured to this point on the mesh; a goal above or beside it could otherwise
    // stay out of arrival range.
    agent.destination_ = nearest;
    crowd->requestMoveTarget(agent.crowdIndex_, ref, &nearest.x);
    const dtCrowdAgent* a = crowd->getAgent(agent.crowdIndex_);
    agent.remaining_ = Distance(Vec3{a->npos[0], a->npos[1], a->npos[2]}, nearest);
}

// Needs a placed agent. Mark it stopped or drop its destination first, or the Place at the end
// sends it off again.
void NavSystem::Impl::Halt(NavMeshAgent& agent) {
    crowd->resetMoveTarget(agent.crowdIndex_);
    nav::ZeroVelocity(*crowd->getEditableAgent(agent.crowdIndex_));
    // Between steps the transform shows the agent up to a step short of
    // the crowd's position: it stands where it is seen, not a step on. On a
    // step (a listener) it stands where that step put it; one off the mesh
    // never moved.
    if (stepping || crowd->getAgent(agent.crowdIndex_)->state == DT_CROWDAGENT_STATE_INVALID)
        return;
    Unplace(agent);
    Place(agent);
}

// A move counts when its squared length passes 1e-6, a distance of 0.001: a shift of 0.0005 is
// ignored, one of 0.002 places the agent anew.
void NavSystem::Impl::Sync() {
    for (NavMeshAgent* agent : agents) {
        if (agent->crowdIndex_ < 0) continue;
        Transform& t = agent->GetTransform();
        // A script that moved an agent's transform put the agent there.
        if (LengthSquared(t.GetPosition() - agent->placed_) > 1e-6f) {
            Unplace(*agent);
            Place(*agent);
            continue;
        }
        // One that turned it turns it from there.
        if (!ApproxEqual(t.GetRotation(), agent->placedRotation_))
            agent->placedRotation_ = agent->turnFrom_ = agent->turnTo_ = t.GetRotation();
        // Both sides have been through the same floors, so a radius of 0 does not cause an update
        // on each call. The ranges need no test because they follow the radius.
        const dtCrowdAgentParams wanted = nav::ParamsFor(*agent);
        const dtCrowdAgentParams& current = crowd->getAgent(agent->crowdIndex_)->params;
        if (wanted.maxSpeed != current.maxSpeed ||
            wanted.maxAcceleration != current.maxAcceleration || wanted.radius != current.radius ||
            wanted.height != current.height)
            crowd->updateAgentParameters(agent->crowdIndex_, &wanted);
    }
}

void NavSystem::Impl::Step(float dt) {
    for (NavMeshAgent* agent : agents) {
        agent->stepFrom_ = agent->stepTo_;
        agent->turnFrom_ = agent->turnTo_;
    }
    crowd->update(dt, nullptr);
    for (NavMeshAgent* agent : agents) {
        if (agent->crowdIndex_ < 0) continue;
        dtCrowdAgent& a = *crowd->getEditableAgent(agent->crowdIndex_);
        if (!a.active || a.state == DT_CROWDAGENT_STATE_INVALID) continue;
        agent->stepTo_ = Vec3{a.npos[0], a.npos[1], a.npos[2]} + Vec3{0, agent->baseOffset, 0};
        // Height is left out so that slopes do not tilt the agent, and at speeds up to 0.01 it
        // keeps its heading. An angularSpeed of 120 and a dt of 0.02 allow a turn of 2.4.
        const Vec3 flat{a.vel[0], 0, a.vel[2]};
        if (agent->updateRotation && LengthSquared(flat) > 1e-4f)
            agent->turnTo_ =
                RotateTowards(agent->turnTo_, LookRotation(flat), agent->angularSpeed * dt);
        if (!agent->hasDestination_ || agent->arrived_ || agent->stopped_) continue;
        if (a.targetState == DT_CROWDAGENT_TARGET_FAILED) {
            agent->hasDestination_ = false;
            agent->remaining_ = 0;
            continue;
        }
        if (a.targetState != DT_CROWDAGENT_TARGET_VALID) continue;
        agent->remaining_ = nav::GetRemaining(a, agent->destination_);
        // Arrival needs the path's last corner in view. With a stoppingDistance of 0 the agent
        // still arrives within 0.05, as it may never hit the exact point.
        const bool atEnd = a.ncorners == 0 || (a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END);
        if (atEnd && agent->remaining_ <= std::max(agent->stoppingDistance, nav::kArrival)) {
            agent->arrived_ = true;
            agent->remaining_ = 0;
            crowd->resetMoveTarget(agent->crowdIndex_);
            nav::ZeroVelocity(a);
        }
    }
}

// t is the share of the step to show: 0.25 between x = 2 and x = 4 gives 2.5.
void NavSystem::Impl::Show(float t) {
    for (NavMeshAgent* agent : agents) {
        if (agent->crowdIndex_ < 0) continue;
        const dtCrowdAgent& a = *crowd->getAgent(agent->crowdIndex_);
        if (!a.active || a.state == DT_CROWDAGENT_STATE_INVALID) continue;
        Transform& transform = agent->GetTransform();
        transform.SetPosition(LerpUnclamped(agent->stepFrom_, agent->stepTo_, t));
        // Read back from the transform so that Sync later compares like with like.
        agent->placed_ = transform.GetPosition();
        if (!agent->updateRotation) continue;
        transform.SetRotation(Slerp(agent->turnFrom_, agent->turnTo_, t));
        agent->placedRotation_ = transform.GetRotation();
    }
}

}  // namespace vk
