#include "kits/waypoints/waypoint_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/quaternion.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"

namespace vk {
namespace {

// Shorter steps than this are not worth turning for (metres).
constexpr float kTurnCutoff = 1e-5f;

float Across(Vec3 a, Vec3 b) {
    return Length(Vec3{b.x - a.x, 0, b.z - a.z});
}

}  // namespace

WaypointHooks& GetWaypointHooks() {
    static WaypointHooks hooks;
    return hooks;
}

void WaypointFollower::Reflect(TypeBuilder<WaypointFollower>& t) {
    t.Field("waypoints", &WaypointFollower::waypoints).Required("waypoints");
    t.Field("speed", &WaypointFollower::speed);
    t.Field("loop", &WaypointFollower::loop);
    t.Field("arriveDistance", &WaypointFollower::arriveDistance);
    t.Field("turnSpeed", &WaypointFollower::turnSpeed);
    t.Field("walkBool", &WaypointFollower::walkBool);
    t.Field("useAgent", &WaypointFollower::useAgent);
    t.Property("currentIndex", &WaypointFollower::GetCurrentIndex);
    t.Property("isFinished", &WaypointFollower::IsFinished);
    t.Property("isWalking", &WaypointFollower::IsWalking);
    t.ResetStatics([] { GetWaypointHooks() = WaypointHooks(); });
}

void WaypointFollower::OnEnable() {
    // A re-enabled follower asks the agent again: its path was dropped when disabled.
    sentIndex_ = -1;
    walkSet_ = false;
}

void WaypointFollower::Update() {
    const float dt = GetWorld().GetClock().GetDeltaTime();
    NavMeshAgent* agent = GetAgent();
    // Giving the agent its destination first builds a mesh that is due, so
    // the agent is on it from the first frame.
    SendTarget(agent);
    usingAgent_ = agent && agent->IsOnNavMesh();
    if (!usingAgent_) return MoveDirectly(dt);
    agent->speed = speed;
    agent->angularSpeed = turnSpeed > 0 ? turnSpeed : 100000.0f;
    if (!listening_) {
        listening_ = true;
        GetWorld().GetSystem<NavSystem>().stepped.Add([this] { OnNavStep(); }, this);
    }
    // The next waypoint is taken on the crowd's steps (OnNavStep); here only
    // the walk bool, so that a stop shows in the same frame.
    FollowWithAgent(*agent, false);
}

void WaypointFollower::OnDisable() {
    Stop();
}

NavMeshAgent* WaypointFollower::GetAgent() const {
    if (!useAgent) return nullptr;
    NavMeshAgent* agent = GetGameObject().GetComponent<NavMeshAgent>();
    return agent && !agent->IsDestroyed() && agent->IsActiveAndEnabled() ? agent : nullptr;
}

void WaypointFollower::SendTarget(NavMeshAgent* agent) {
    Vec3 target;
    if (!agent || finished_ || sentIndex_ == index_ || !GetTarget(target)) return;
    if (!agent->SetDestination(target)) ReportOffMesh();
    sentIndex_ = index_;
}

void WaypointFollower::OnNavStep() {
    if (!usingAgent_ || !IsActiveAndEnabled()) return;
    NavMeshAgent* agent = GetAgent();
    if (!agent || !agent->IsOnNavMesh()) return;
    // A waypoint passed by since the last step is the agent's next destination.
    SendTarget(agent);
    FollowWithAgent(*agent, true);
}

void WaypointFollower::FollowWithAgent(NavMeshAgent& agent, bool onStep) {
    if (finished_) return SetWalking(false);
    // Told to stop by other code: wait; the agent walks on by itself when let go.
    if (agent.IsStopped()) return SetWalking(false);
    Vec3 target;
    if (!GetTarget(target)) return SetWalking(false);
    // Where the crowd's step put it, not where the transform shows it on
    // the way there: that depends on the frame.
    const bool reached =
        onStep && (Across(agent.GetNextPosition(), agent.GetDestination()) <= arriveDistance ||
                   (!agent.HasPath() && !agent.IsPathPending()));
    if (reached) {
        if (!Advance()) {
            agent.ResetPath();
            return SetWalking(false);
        }
        // Followed from the crowd's next step.
        if (GetTarget(target) && !agent.SetDestination(target)) ReportOffMesh();
        sentIndex_ = index_;
    }
    SetWalking(true);
}

void WaypointFollower::MoveDirectly(float dt) {
    if (finished_) return SetWalking(false);
    // At time scale 0 it stands, as it was.
    if (dt <= 0) return;
    Transform& transform = GetTransform();
    Vec3 at = transform.GetPosition();
    float left = speed * dt;
    Vec3 way{};
    // Each pass reaches a waypoint or ends the step; a path whose waypoints
    // all stand on one point would go round for ever, so a step visits each
    // waypoint at most twice.
    const size_t passes = waypoints.size() * 2 + 1;
    for (size_t pass = 0; pass < passes && left > 0; ++pass) {
        Vec3 target;
        if (!GetTarget(target)) break;
        const Vec3 to = target - at;
        const float distance = Length(to);
        if (distance > left) {
            way = to;
            at = at + to * (left / distance);
            left = 0;
            break;
        }
        if (distance > kTurnCutoff) way = to;
        at = target;
        left -= distance;
        if (!Advance()) break;
    }
    transform.SetPosition(at);
    if (Length(way) > kTurnCutoff) Turn(way, dt);
    SetWalking(!finished_ && speed > 0);
}

void WaypointFollower::Turn(Vec3 way, float dt) {
    const Vec3 flat{way.x, 0, way.z};
    if (Length(flat) <= kTurnCutoff) return;
    Transform& transform = GetTransform();
    const Quat facing = LookRotation(flat);
    transform.SetRotation(
        turnSpeed > 0 ? RotateTowards(transform.GetRotation(), facing, turnSpeed * dt) : facing);
}

bool WaypointFollower::Advance() {
    const int reached = index_;
    const int count = static_cast<int>(waypoints.size());
    const bool last = index_ + 1 >= count;
    if (last && !loop) {
        finished_ = true;
        GetWaypointHooks().arrived.Invoke(*this, reached);
        GetWaypointHooks().finished.Invoke(*this);
        return false;
    }
    index_ = last ? 0 : index_ + 1;
    GetWaypointHooks().arrived.Invoke(*this, reached);
    return true;
}

bool WaypointFollower::GetTarget(Vec3& target) {
    const int count = static_cast<int>(waypoints.size());
    for (int tried = 0; tried < count; ++tried) {
        if (index_ >= count) index_ = 0;
        if (GameObject* point = waypoints[static_cast<size_t>(index_)].Get()) {
            target = point->GetTransform().GetPosition();
            return true;
        }
        if (index_ + 1 >= count && !loop) {
            finished_ = true;
            GetWaypointHooks().finished.Invoke(*this);
            return false;
        }
        index_ = (index_ + 1) % count;
    }
    return false;
}

void WaypointFollower::SetWalking(bool walking) {
    if (walking == walking_ && walkSet_) return;
    walking_ = walking;
    walkSet_ = true;
    if (walkBool.empty()) return;
    if (Animator* animator = GetGameObject().GetComponentInChildren<Animator>(true))
        animator->SetBool(walkBool, walking);
}

void WaypointFollower::Stop() {
    // The agent stands where it is; its path was ours, so it goes too.
    if (sentIndex_ >= 0) {
        if (NavMeshAgent* agent = GetGameObject().GetComponent<NavMeshAgent>();
            agent && !agent->IsDestroyed())
            agent->ResetPath();
    }
    sentIndex_ = -1;
    usingAgent_ = false;
    SetWalking(false);
}

void WaypointFollower::ReportOffMesh() {
    if (std::find(reportedOffMesh_.begin(), reportedOffMesh_.end(), index_) !=
        reportedOffMesh_.end())
        return;
    reportedOffMesh_.push_back(index_);
    Log::Error("waypoints", GetGameObject().GetPath() + ": waypoint " + std::to_string(index_) +
                                " is off the navigation mesh");
}

}  // namespace vk
