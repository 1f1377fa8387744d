/*
 * Turns the world's colliders into the input of a navigation mesh build. Gather goes through them
 * once, drops those that do not count, settles whether each is ground or obstacle, and stores it
 * either as an upright column or as world-space triangles. Obstacles are kept, marked with
 * Recast's null area, because they still have to fill space. HasGround and GetBounds then read the
 * finished lists, and neither changes them.
 */
#include "engine/nav/nav_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/quaternion.h"
#include "engine/nav/detour.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace vk::nav {
namespace {

// What the nearest modifier up the hierarchy says of an object's colliders, if any.
const NavMeshModifier* ModifierFor(const GameObject& object) {
    // A modifier on the object itself counts whatever its applyToChildren says; one further up
    // counts only with that flag set. A disabled modifier, or a parent's without the flag, does
    // not end the search: the walk goes on to the next parent.
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        const NavMeshModifier* m = t->GetGameObject().GetComponent<NavMeshModifier>();
        if (m && m->IsEnabled() && (t == &object.GetTransform() || m->applyToChildren)) return m;
    }
    return nullptr;
}

bool HasEnabledRigidbody(const GameObject& object) {
    for (const Rigidbody* body : object.GetComponents<Rigidbody>())
        if (body->IsEnabled()) return true;
    return false;
}

bool UprightBox(const Collider& c, Column& out) {
    const ColliderShape shape = c.GetShape();
    if (shape.kind != ColliderShape::Kind::Box) return false;
    const Transform& t = c.GetTransform();
    const Quat q = t.GetRotation();
    // The y of the turned up vector is the cosine of the tilt, so this admits about a quarter of a
    // degree. A box tilted further, or upside down, goes on as triangles. NaN fails the comparison
    // and passes here, which is why Gather checks the column with IsFinite.
    if ((q * kVec3Up).y < 1 - 1e-5f) return false;
    const Vec3 scale = t.GetLossyScale();
    const Vec3 size = Scale(shape.size, scale);
    const Vec3 centre = t.GetPosition() + q * Scale(c.GetCenter(), scale);
    // Only the x axis is stored. The box is upright, so its z axis is the same vector turned a
    // quarter in the ground plane, (-az, ax), and the readers derive it.
    const Vec3 axis = q * kVec3Right;
    out.x = centre.x;
    out.z = centre.z;
    out.ax = axis.x;
    out.az = axis.z;
    // A mirroring scale makes a size negative; the half extents must not be, or bottom and top
    // would change places.
    out.halfX = std::fabs(size.x) * 0.5f;
    out.halfZ = std::fabs(size.z) * 0.5f;
    out.bottom = centre.y - std::fabs(size.y) * 0.5f;
    out.top = centre.y + std::fabs(size.y) * 0.5f;
    // A box with no width or depth is refused and goes on as triangles; one with no height is
    // still a column.
    return out.halfX > 0 && out.halfZ > 0;
}

bool IsFinite(const Column& b) {
    for (float v : {b.x, b.z, b.ax, b.az, b.halfX, b.halfZ, b.bottom, b.top})
        if (!std::isfinite(v)) return false;
    return true;
}

// Voxel coordinates are made from these numbers: an infinity or NaN (a
// transform scaled past a float's range) would make them undefined.
void LeaveOut(const Collider& c) {
    Log::Error("nav", "the collider on " + c.GetGameObject().GetPath() +
                          " has a position or size that is not a finite number; it is left out "
                          "of the navigation mesh");
}

}  // namespace

// Obstacles alone give false, however many there are, since they carry the null area.
bool Geometry::HasGround() const {
    return std::find(areas.begin(), areas.end(), RC_WALKABLE_AREA) != areas.end() ||
           std::any_of(columns.begin(), columns.end(),
                       [](const Column& b) { return b.area == RC_WALKABLE_AREA; });
}

void Geometry::GetBounds(Vec3& low, Vec3& high) const {
    // Starts inside out so that the first point sets both ends.
    low = {1e30f, 1e30f, 1e30f};
    high = {-1e30f, -1e30f, -1e30f};
    for (Vec3 v : vertices) low = Min(low, v), high = Max(high, v);
    for (const Column& b : columns) {
        const float bx = -b.az, bz = b.ax;
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                // With half sizes 2 and 1 and the axis (0.6, 0.8), the z axis is (-0.8, 0.6). The
                // corners then lie at most 2.0 from the centre in x and 2.2 in z, more than either
                // half size, so all four are needed.
                const Vec3 corner{b.x + sx * b.halfX * b.ax + sz * b.halfZ * bx, 0,
                                  b.z + sx * b.halfX * b.az + sz * b.halfZ * bz};
                low = Min(low, Vec3{corner.x, b.bottom, corner.z});
                high = Max(high, Vec3{corner.x, b.top, corner.z});
            }
    }
}

Geometry Gather(World& world, const NavMeshSurface& surface) {
    Geometry g;
    // Both a mesh name and an asset directory are needed; otherwise bakedFile stays empty and the
    // mesh is built.
    if (!surface.bakedMesh.empty() && !GetNavMeshAssetDir().empty())
        g.bakedFile = GetNavMeshAssetDir() + "/" + surface.bakedMesh + ".bin";
    const LayerMask layerMask = surface.layers;
    const LayerMask obstacleMask = surface.obstacleLayers;
    // The least upward part of a unit normal that still counts as ground: a slope of 45 degrees
    // gives about 0.707. The clamp to 89.9 keeps it above zero, so vertical and downward faces
    // never pass.
    const float minUp = std::cos(Clamp(surface.agentSlope, 0.0f, 89.9f) * kDeg2Rad);
    for (Collider* c : world.FindObjectsOfType<Collider>()) {
        if (!c->IsEnabled() || c->IsDestroyed() || c->IsTrigger() ||
            dynamic_cast<CharacterController*>(c))
            continue;
        const GameObject& object = c->GetGameObject();
        if (HasEnabledRigidbody(object)) continue;
        NavMeshModifierMode mode;
        // A modifier replaces both layer masks: its colliders are taken in even on a layer the
        // surface leaves out. Without one, a layer in both masks is an obstacle.
        if (const NavMeshModifier* modifier = ModifierFor(object)) {
            mode = modifier->mode;
        } else {
            if (!layerMask.Contains(object.GetLayer())) continue;
            mode = obstacleMask.Contains(object.GetLayer()) ? NavMeshModifierMode::NotWalkable
                                                            : NavMeshModifierMode::Walkable;
        }
        if (mode == NavMeshModifierMode::Ignore) continue;
        Column column;
        if (UprightBox(*c, column)) {
            if (!IsFinite(column)) {
                LeaveOut(*c);
                continue;
            }
            column.area = mode == NavMeshModifierMode::Walkable ? RC_WALKABLE_AREA : RC_NULL_AREA;
            g.columns.push_back(column);
            continue;
        }
        // Marks where this collider's part of the shared arrays begins, so that it can be taken
        // out again and so that only its own triangles are classified below.
        const size_t firstIndex = g.indices.size();
        const size_t firstVertex = g.vertices.size();
        c->AppendWorldTriangles(g.vertices, g.indices);
        if (!std::all_of(g.vertices.begin() + static_cast<std::ptrdiff_t>(firstVertex),
                         g.vertices.end(), [](Vec3 v) {
                             return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
                         })) {
            // Both arrays go back together, or leftover indices would point past the vertices. No
            // areas have been added for this collider yet, so there is still one per triangle.
            g.vertices.resize(firstVertex);
            g.indices.resize(firstIndex);
            LeaveOut(*c);
            continue;
        }
        for (size_t n = firstIndex; n + 2 < g.indices.size(); n += 3) {
            const Vec3 a = g.vertices[static_cast<size_t>(g.indices[n])];
            const Vec3 normal =
                Normalize(Cross(g.vertices[static_cast<size_t>(g.indices[n + 1])] - a,
                                g.vertices[static_cast<size_t>(g.indices[n + 2])] - a));
            // At a 45 degree limit a normal with y 0.8 is ground and one with 0.6 is not. The sign
            // matters too: the winding decides which side faces up, so a ceiling's underside is an
            // obstacle.
            const bool ground = mode == NavMeshModifierMode::Walkable && normal.y > minUp;
            g.areas.push_back(ground ? RC_WALKABLE_AREA : RC_NULL_AREA);
        }
    }
    return g;
}

}  // namespace vk::nav
