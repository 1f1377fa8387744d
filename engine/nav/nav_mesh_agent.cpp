/*
 * Keeps an agent's own settings and destination and hands everything that needs the mesh or the
 * crowd to the world's NavSystem. The pointer to that system doubles as the sign of being active:
 * OnEnable sets it, OnDisable clears it. Calls made in between go straight to the system, while
 * earlier ones only change the fields kept here.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_system.h"

namespace vk {

NavMeshAgent::~NavMeshAgent() {
    // A world freed without its steps (a kill) skips OnDisable.
    if (system_) system_->RemoveAgent(*this);
}

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
    t.Field("speed", &NavMeshAgent::speed);
    t.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.Field("acceleration", &NavMeshAgent::acceleration);
    t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.Field("radius", &NavMeshAgent::radius);
    t.Field("height", &NavMeshAgent::height);
    t.Field("baseOffset", &NavMeshAgent::baseOffset);
    t.Field("updateRotation", &NavMeshAgent::updateRotation);
    // The setter goes through a wrapper that drops SetDestination's bool result.
    t.Property("destination", &NavMeshAgent::GetDestination, &NavMeshAgent::SetDestinationField);
    t.Property("isStopped", &NavMeshAgent::IsStopped, &NavMeshAgent::SetIsStopped);
    t.Property("remainingDistance", &NavMeshAgent::GetRemainingDistance);
    t.Property("hasPath", &NavMeshAgent::HasPath);
    t.Property("pathPending", &NavMeshAgent::IsPathPending);
    t.Property("velocity", &NavMeshAgent::GetVelocity);
    t.Property("nextPosition", &NavMeshAgent::GetNextPosition);
    t.Property("isOnNavMesh", &NavMeshAgent::IsOnNavMesh);
    t.Method("ResetPath", &NavMeshAgent::ResetPath);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    if (system_) return system_->SetDestination(*this, target);
    // Not active yet (a scene file's field): kept for when it is.
    destination_ = target;
    // Both flags are set together, so HasPath is already true for an inactive agent even though no
    // path has been searched for.
    hasDestination_ = true;
    arrived_ = false;
    return true;
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    // The system hears only of changes, so setting the same value every frame costs nothing.
    if (stopped_ == stopped) return;
    stopped_ = stopped;
    if (system_) system_->Stop(*this, stopped);
}

float NavMeshAgent::GetRemainingDistance() const {
    // remaining_ may hold an old value after arrival, so it is read only while there is a path.
    return HasPath() ? remaining_ : 0;
}

bool NavMeshAgent::HasPath() const {
    return hasDestination_ && !arrived_;
}

bool NavMeshAgent::IsPathPending() const {
    return system_ && system_->IsPathPending(*this);
}

Vec3 NavMeshAgent::GetVelocity() const {
    return system_ ? system_->GetVelocity(*this) : Vec3{};
}

Vec3 NavMeshAgent::GetNextPosition() const {
    return IsOnNavMesh() ? stepTo_ : GetTransform().GetPosition();
}

bool NavMeshAgent::IsOnNavMesh() const {
    return system_ && system_->IsOnNavMesh(*this);
}

bool NavMeshAgent::Warp(Vec3 position) {
    // With no system there is no mesh to look on: the transform takes the position exactly as
    // given, and false says it was not placed on the mesh.
    if (!system_) {
        GetTransform().SetPosition(position);
        return false;
    }
    return system_->Warp(*this, position);
}

void NavMeshAgent::ResetPath() {
    // destination_ itself keeps its value, so GetDestination still returns the old point; the
    // flags are what say it no longer counts.
    hasDestination_ = false;
    arrived_ = false;
    remaining_ = 0;
    if (system_) system_->ResetPath(*this);
}

void NavMeshAgent::OnEnable() {
    system_ = &GetWorld().GetSystem<NavSystem>();
    system_->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (system_) system_->RemoveAgent(*this);
    // Cleared so that the destructor does not remove the agent a second time.
    system_ = nullptr;
}

}  // namespace vk
