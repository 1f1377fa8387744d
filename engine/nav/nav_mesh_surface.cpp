/*
 * Connects the surface component to the world's NavSystem, which does the building and holds the
 * mesh. The surface itself contributes settings, and translates its layer masks to and from the
 * layer names used in scene files. It is registered from OnEnable to OnDisable, and outside that
 * time building and asking for a mesh both give false.
 */
#include "engine/nav/nav_mesh_surface.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_system.h"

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
    t.Property("layers", &NavMeshSurface::GetLayerNames, &NavMeshSurface::SetLayerNames);
    t.Property("obstacleLayers", &NavMeshSurface::GetObstacleLayerNames,
               &NavMeshSurface::SetObstacleLayerNames);
    t.Field("bakedMesh", &NavMeshSurface::bakedMesh);
    t.Method("BuildNavMesh", &NavMeshSurface::BuildNavMeshMethod);
}

namespace {

// The masks are joined by or, so the order of names and repeats make no difference. The field's
// name serves only the error line.
LayerMask MaskOf(const std::vector<std::string>& names, const char* field) {
    LayerMask mask;
    for (const std::string& name : names) {
        const int layer = Layers::NameToLayer(name);
        if (layer < 0)
            Log::Error("nav", std::string("NavMeshSurface.") + field + ": no layer named \"" +
                                  name + "\"");
        mask = mask | LayerMask::Of(layer);
    }
    return mask;
}

// Names come out in layer order, not in the order they were set. A layer without a name cannot be
// written and is skipped.
std::vector<std::string> NamesOf(LayerMask mask) {
    std::vector<std::string> names;
    for (int layer = 0; layer < Layers::kCount; ++layer)
        if (mask.Contains(layer) && !Layers::LayerToName(layer).empty())
            names.push_back(Layers::LayerToName(layer));
    return names;
}

}  // namespace

std::vector<std::string> NavMeshSurface::GetLayerNames() const {
    // The full mask is written as an empty list, which SetLayerNames turns back into every layer.
    // Listing the names instead would leave out layers that have none yet.
    return layers == LayerMask::Everything() ? std::vector<std::string>() : NamesOf(layers);
}

void NavMeshSurface::SetLayerNames(std::vector<std::string> names) {
    layers = names.empty() ? LayerMask::Everything() : MaskOf(names, "layers");
}

std::vector<std::string> NavMeshSurface::GetObstacleLayerNames() const {
    // Here an empty list has its plain meaning, no obstacle layers, so neither this nor its setter
    // has a special case.
    return NamesOf(obstacleLayers);
}

void NavMeshSurface::SetObstacleLayerNames(std::vector<std::string> names) {
    obstacleLayers = MaskOf(names, "obstacleLayers");
}

bool NavMeshSurface::BuildNavMesh() {
    // Builds at once rather than waiting for the frame's update, and gives false when the surface
    // is not active.
    return system_ && system_->Build(*this);
}

bool NavMeshSurface::HasNavMesh() const {
    // Asks about the system's one mesh, not whether this surface was the one that built it.
    return system_ && system_->HasNavMesh();
}

void NavMeshSurface::OnEnable() {
    system_ = &GetWorld().GetSystem<NavSystem>();
    system_->AddSurface(*this);
}

void NavMeshSurface::OnDisable() {
    if (system_) system_->RemoveSurface(*this);
    // Cleared so that the destructor does not remove the surface again.
    system_ = nullptr;
}

void NavMeshModifier::Reflect(TypeBuilder<NavMeshModifier>& t) {
    t.Field("mode", &NavMeshModifier::mode);
    t.Field("applyToChildren", &NavMeshModifier::applyToChildren);
}

}  // namespace vk
