#pragma once
// NavMeshSurface: the walkable area of a scene, built with Recast from the
// scene's static colliders (colliders on objects without a Rigidbody; not
// triggers, not characters). Ground on the surface's layers is walkable
// where it is no steeper than agentSlope and has agentHeight of room above;
// colliders on obstacleLayers block without ever being walked on (a wall's
// top is not floor). A NavMeshModifier on an object (or a parent) overrides
// both for its colliders.
//
// The mesh is built at the first frame's update after the surface becomes
// active (a scene's colliders all exist by then), or at once by BuildNavMesh
// or by the first navigation query. It does not follow later changes to the
// colliders: call BuildNavMesh again. One surface a world: a second one is
// an error line and is ignored.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/reflection.h"

namespace vk {

class NavSystem;

enum class NavMeshModifierMode : uint8_t {
    Walkable,     // its colliders' upward faces are ground, whatever their layer
    NotWalkable,  // its colliders block and are never walked on
    Ignore,       // its colliders are left out of the mesh
};

class NavMeshSurface : public Component {
public:
    // Metres, and degrees from the horizontal.
    float agentRadius = 0.5f;
    float agentHeight = 2;
    float agentClimb = 0.4f;
    float agentSlope = 45;
    // The voxel size across; 0: agentRadius / 2, which keeps a 60 m level's
    // build within a frame budget of a few tens of milliseconds. Smaller is
    // finer and slower to build.
    float cellSize = 0;
    // The voxel size up; 0: half the cell size.
    float cellHeight = 0;
    // The layers whose colliders count; every layer by default.
    LayerMask layers = LayerMask::Everything();
    // The layers whose colliders are obstacles only.
    LayerMask obstacleLayers;
    // The name of the mesh baked ahead for this surface (nav_bake.h), read in
    // place of a build while it matches the scene; empty: always built.
    std::string bakedMesh;

    ~NavMeshSurface() override;
    static void Reflect(TypeBuilder<NavMeshSurface>& t);

    // Builds the mesh now from the colliders as they are; false (with an
    // error line) when there is no walkable ground.
    bool BuildNavMesh();
    void BuildNavMeshMethod() { BuildNavMesh(); }
    bool HasNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;
    // Scene files name the layers: an empty list of `layers` is every layer; an
    // unknown name is an error line and is left out.
    std::vector<std::string> GetLayerNames() const;
    void SetLayerNames(std::vector<std::string> names);
    std::vector<std::string> GetObstacleLayerNames() const;
    void SetObstacleLayerNames(std::vector<std::string> names);

    NavSystem* system_ = nullptr;
};

// Marks the colliders of its object (and of its children, with
// applyToChildren) for the mesh build; the nearest modifier up the
// hierarchy wins.
class NavMeshModifier : public Component {
public:
    NavMeshModifierMode mode = NavMeshModifierMode::NotWalkable;
    bool applyToChildren = true;

    static void Reflect(TypeBuilder<NavMeshModifier>& t);
};

}  // namespace vk
