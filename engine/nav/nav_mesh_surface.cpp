#include "engine/nav/nav_mesh_surface.h"

#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"

namespace vk {

NavMeshSurface::~NavMeshSurface() {
    // A world freed without its steps (a kill) skips OnDisable.
    if (system_) system_->RemoveSurface(*this);
}

void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& t) {
    t.Field("agentRadius", &NavMeshSurface::agentRadius);
    t.Field("agentHeight", &NavMeshSurface::agentHeight);
    t.Field("agentClimb", &NavMeshSurface::agentClimb);
    t.Field("agentSlope", &NavMeshSurface::agentSlope);
    t.Field("cellSize", &NavMeshSurface::cellSize);
    t.Field("cellHeight", &NavMeshSurface::cellHeight);
    t.Field("layers", &NavMeshSurface::layers);
    t.Field("obstacleLayers", &NavMeshSurface::obstacleLayers);
    t.Method("BuildNavMesh", &NavMeshSurface::BuildNavMeshMethod);
}

bool NavMeshSurface::BuildNavMesh() {
    return system_ && system_->Build(*this);
}

bool NavMeshSurface::HasNavMesh() const {
    return system_ && system_->HasNavMesh();
}

void NavMeshSurface::OnEnable() {
    system_ = &GetWorld().GetSystem<NavSystem>();
    system_->AddSurface(*this);
}

void NavMeshSurface::OnDisable() {
    if (system_) system_->RemoveSurface(*this);
    system_ = nullptr;
}

void NavMeshModifier::Reflect(TypeBuilder<NavMeshModifier>& t) {
    t.Field("mode", &NavMeshModifier::mode);
    t.Field("applyToChildren", &NavMeshModifier::applyToChildren);
}

}  // namespace vk
