/*
 * Turns box, sphere, capsule and mesh colliders into unscaled shape descriptions and, on request,
 * into world-space triangles and bounds. Enabling a collider registers it with the world's
 * PhysicsSystem, which sets group_; that pointer is the sign of being registered. A setter stores
 * its value and then calls MarkShapeChanged, which does nothing while group_ is null, because a
 * later build reads the current fields through GetShape. AppendWorldTriangles takes the same
 * GetShape result and applies scale, centre, rotation and position itself, so it works for
 * disabled colliders too. GetBounds is built on those triangles.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace vk {
namespace {

Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float AxisOf(Vec3 v, Axis axis) {
    return axis == Axis::X ? v.x : (axis == Axis::Y ? v.y : v.z);
}

// Appends triangle (a, b, c), turned so that Cross(b - a, c - a) points along `outward`.
void AddTriangle(std::vector<int>& indices, const std::vector<Vec3>& vertices, int a, int b, int c,
                 Vec3 outward) {
    const Vec3 va = vertices[static_cast<size_t>(a)];
    const Vec3 normal =
        Cross(vertices[static_cast<size_t>(b)] - va, vertices[static_cast<size_t>(c)] - va);
    // A triangle with no area has a zero normal, so the dot product is 0 and the given order
    // stays.
    if (Dot(normal, outward) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

// A box of half extents `h` around the origin, in the shape's own frame.
void AppendBox(Vec3 h, std::vector<Vec3>& vertices, std::vector<int>& indices) {
    // The lists may already hold other geometry, so the new indices count from here.
    const int base = static_cast<int>(vertices.size());
    // Bit 0 of n picks the sign of x, bit 1 of y and bit 2 of z. Corner 5 (binary 101) is (+h.x,
    // -h.y, +h.z).
    for (int n = 0; n < 8; ++n)
        vertices.push_back({n & 1 ? h.x : -h.x, n & 2 ? h.y : -h.y, n & 4 ? h.z : -h.z});
    // Each face: its four corners (by bit pattern) in order round the face, and its outward axis.
    struct Face {
        int corners[4];
        Vec3 outward;
    };
    // The corners of a face share one bit: 1, 3, 7 and 5 all have bit 0 set, so they lie on +x.
    // Neighbours in a list differ in one bit, which keeps the order running round the edge and not
    // across it.
    static constexpr Face kFaces[] = {
        {{1, 3, 7, 5}, {1, 0, 0}},  {{0, 4, 6, 2}, {-1, 0, 0}}, {{2, 6, 7, 3}, {0, 1, 0}},
        {{0, 1, 5, 4}, {0, -1, 0}}, {{4, 5, 7, 6}, {0, 0, 1}},  {{0, 2, 3, 1}, {0, 0, -1}},
    };
    for (const Face& f : kFaces) {
        const int a = base + f.corners[0], b = base + f.corners[1], c = base + f.corners[2],
                  d = base + f.corners[3];
        // Both triangles share the diagonal from a to c. AddTriangle settles the winding, so the
        // corner lists need not agree on a direction.
        AddTriangle(indices, vertices, a, b, c, f.outward);
        AddTriangle(indices, vertices, a, c, d, f.outward);
    }
}

// A capsule along local y (a sphere when halfLength is 0): 8 segments round,
// 3 rings a cap, enough for navigation and bounds.
void AppendCapsule(float radius, float halfLength, std::vector<Vec3>& vertices,
                   std::vector<int>& indices) {
    constexpr int kSegments = 8;
    constexpr int kCapRings = 3;
    const int base = static_cast<int>(vertices.size());
    // The vertex order is top pole, rings from top to bottom, bottom pole, and at() relies on it.
    // A capsule has 6 rings, so 1 + 6 * 8 + 1 = 50 vertices; a sphere has 5 rings and 42.
    vertices.push_back({0, halfLength + radius, 0});
    // Rings from the top cap's first down to the bottom cap's last.
    std::vector<float> ringY, ringR;
    for (int n = 1; n <= kCapRings; ++n) {
        // The angle is measured from the pole: 30, 60 and 90 degrees for n = 1, 2, 3. The last
        // ring is the cap's equator, at full radius.
        const float a = kPi * 0.5f * static_cast<float>(n) / static_cast<float>(kCapRings);
        ringY.push_back(halfLength + radius * std::cos(a));
        ringR.push_back(radius * std::sin(a));
    }
    // Counting down starts at the lower equator and ends next to the bottom pole, so the ring
    // heights keep falling and neighbouring rings can be joined.
    for (int n = kCapRings; n >= 1; --n) {
        // A sphere's two equators are one.
        if (n == kCapRings && halfLength == 0) continue;
        const float a = kPi * 0.5f * static_cast<float>(n) / static_cast<float>(kCapRings);
        ringY.push_back(-halfLength - radius * std::cos(a));
        ringR.push_back(radius * std::sin(a));
    }
    for (size_t r = 0; r < ringY.size(); ++r)
        for (int s = 0; s < kSegments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / kSegments;
            vertices.push_back({ringR[r] * std::cos(a), ringY[r], ringR[r] * std::sin(a)});
        }
    const int bottom = static_cast<int>(vertices.size());
    vertices.push_back({0, -halfLength - radius, 0});
    // Skips the top pole with the 1. The modulo closes the ring: segment 8 is segment 0 again.
    auto at = [&](size_t ring, int segment) {
        return base + 1 + static_cast<int>(ring) * kSegments + (segment % kSegments);
    };
    // Direction from the nearest point of the capsule's core line to the triangle's middle. With
    // halfLength 1, a middle at y 2.4 is measured from (0, 1, 0), while one at y 0.3 is measured
    // from its own height, giving a purely sideways direction.
    auto outward = [&](int a, int b, int c) {
        const Vec3 mid = (vertices[static_cast<size_t>(a)] + vertices[static_cast<size_t>(b)] +
                          vertices[static_cast<size_t>(c)]) /
                         3.0f;
        return mid - Vec3{0, Clamp(mid.y, -halfLength, halfLength), 0};
    };
    const size_t rings = ringY.size();
    // Each segment gets one triangle at either pole and two for each gap between rings, which
    // makes 96 triangles for a capsule and 80 for a sphere.
    for (int s = 0; s < kSegments; ++s) {
        int a = base, b = at(0, s), c = at(0, s + 1);
        AddTriangle(indices, vertices, a, b, c, outward(a, b, c));
        a = bottom, b = at(rings - 1, s), c = at(rings - 1, s + 1);
        AddTriangle(indices, vertices, a, b, c, outward(a, b, c));
        for (size_t r = 0; r + 1 < rings; ++r) {
            const int p = at(r, s), q = at(r, s + 1), u = at(r + 1, s), v = at(r + 1, s + 1);
            AddTriangle(indices, vertices, p, u, v, outward(p, u, v));
            AddTriangle(indices, vertices, p, v, q, outward(p, v, q));
        }
    }
}

}  // namespace

// ---- Collider ----

Collider::~Collider() {
    // A world freed without its steps (a kill) skips OnDisable.
    if (group_ && system_) system_->RemoveCollider(*this);
}

// Registers setters and not bare fields, so a value written through them also marks the shape as
// changed.
void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Property("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger);
    t.Property("center", &Collider::GetCenter, &Collider::SetCenter);
}

// The trigger flag leaves the geometry alone, but it decides the collision flags, the filter and
// whether the collider joins a rigid body's compound. The Bullet objects are therefore rebuilt as
// for a new size.
void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    MarkShapeChanged();
}

void Collider::SetCenter(Vec3 center) {
    if (center_ == center) return;
    center_ = center;
    MarkShapeChanged();
}

void Collider::MarkShapeChanged() {
    if (group_ && system_) system_->ShapeChanged(*this);
}

// A registered collider takes the body its group uses, which may be null. Otherwise the object's
// components are searched and the first enabled body wins.
Rigidbody* Collider::GetAttachedRigidbody() const {
    if (group_) return group_->rigidbody;
    for (Rigidbody* body : GetGameObject().GetComponents<Rigidbody>())
        if (body->IsEnabled()) return body;
    return nullptr;
}

// system_ stays set after a later disable, so other methods test group_ as well before they call
// the system.
void Collider::OnEnable() {
    system_ = &GetWorld().GetSystem<PhysicsSystem>();
    system_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (group_ && system_) system_->RemoveCollider(*this);
}

// Each point is scaled first, then turned onto the capsule's axis, moved by the scaled centre,
// rotated and finally moved to the object's position. Since scale comes before rotation, sizes
// stretch along the object's own axes.
void Collider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const Transform& t = GetTransform();
    const Vec3 position = t.GetPosition();
    const Quat rotation = t.GetRotation();
    const Vec3 scale = t.GetLossyScale();
    const Vec3 absScale = Abs(scale);
    const ColliderShape shape = GetShape();

    std::vector<Vec3> local;
    std::vector<int> localIndices;
    // The shape's frame: its centre, and for a capsule its long axis turned onto local y.
    Quat axisTurn{};
    if (shape.kind == ColliderShape::Kind::Box) {
        AppendBox(Abs(Scale(shape.size, scale)) * 0.5f, local, localIndices);
    } else if (shape.kind == ColliderShape::Kind::Sphere) {
        // A sphere stays round under uneven scale by taking the largest factor: radius 0.5 at
        // scale (1, 3, 2) becomes 1.5.
        const float s = std::max({absScale.x, absScale.y, absScale.z});
        AppendCapsule(std::fabs(shape.radius) * s, 0, local, localIndices);
    } else if (shape.kind == ColliderShape::Kind::Capsule) {
        // Height follows the scale of the long axis, and the radius the larger of the other two.
        // With the axis on y, radius 0.5, height 2 and scale (2, 3, 1), the radius is 1 and half
        // is 2 * 3 * 0.5 - 1 = 2.
        float along = AxisOf(absScale, shape.axis), across = 0;
        for (Axis a : {Axis::X, Axis::Y, Axis::Z})
            if (a != shape.axis) across = std::max(across, AxisOf(absScale, a));
        const float radius = std::fabs(shape.radius) * across;
        // A capsule shorter than its two caps ends at exactly 0 here, which AppendCapsule treats
        // as a sphere.
        const float half = std::max(0.0f, std::fabs(shape.height) * along * 0.5f - radius);
        AppendCapsule(radius, half, local, localIndices);
        // AppendCapsule builds along y, so a quarter turn carries y onto the chosen axis. The
        // capsule is symmetrical, so it does not matter which end leads.
        if (shape.axis == Axis::X) axisTurn = AngleAxis(-90, kVec3Forward);
        if (shape.axis == Axis::Z) axisTurn = AngleAxis(90, kVec3Right);
    } else if (shape.vertices && shape.indices) {
        // The signed scale is used here, unlike for the other shapes, since a mesh need not be
        // symmetrical and must really be mirrored.
        for (Vec3 v : *shape.vertices) local.push_back(Scale(v, scale));
        const std::vector<int>& source = *shape.indices;
        const int count = static_cast<int>(local.size());
        for (size_t n = 0; n + 2 < source.size(); n += 3) {
            const int a = source[n], b = source[n + 1], c = source[n + 2];
            // Triangles that point outside the vertex list are dropped one by one; the rest of the
            // mesh survives. The loop condition likewise drops an incomplete last triple.
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
            // A mirroring scale turns the winding over; turn it back.
            const bool mirrored = scale.x * scale.y * scale.z < 0;
            localIndices.insert(localIndices.end(), {a, mirrored ? c : b, mirrored ? b : c});
        }
    }
    const Vec3 centre = Scale(center_, scale);
    const int base = static_cast<int>(vertices.size());
    for (Vec3 v : local) vertices.push_back(position + rotation * (centre + axisTurn * v));
    for (int i : localIndices) indices.push_back(base + i);
}

// The box encloses the vertices of the polygon mesh, including mesh vertices no triangle uses.
// With no vertices it shrinks to a point at the object's position.
Bounds Collider::GetBounds() const {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    AppendWorldTriangles(vertices, indices);
    if (vertices.empty()) {
        const Vec3 p = GetTransform().GetPosition();
        return {p, p};
    }
    // Starting from a real vertex keeps the world origin out of the box when the shape is far from
    // it.
    Bounds b{vertices[0], vertices[0]};
    for (Vec3 v : vertices) {
        b.min = Min(b.min, v);
        b.max = Max(b.max, v);
    }
    return b;
}

// ---- shapes ----

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Base<Collider>().Property("size", &BoxCollider::GetSize, &BoxCollider::SetSize);
}

// An unchanged value returns early, since marking a change tears down the Bullet objects of the
// whole group.
void BoxCollider::SetSize(Vec3 size) {
    if (size_ == size) return;
    size_ = size;
    MarkShapeChanged();
}

ColliderShape BoxCollider::GetShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size_;
    return s;
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>().Property("radius", &SphereCollider::GetRadius, &SphereCollider::SetRadius);
}

void SphereCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    MarkShapeChanged();
}

ColliderShape SphereCollider::GetShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius_;
    return s;
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Base<Collider>()
        .Property("radius", &CapsuleCollider::GetRadius, &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::GetHeight, &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::GetDirection, &CapsuleCollider::SetDirection);
}

void CapsuleCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height_ == height) return;
    height_ = height;
    MarkShapeChanged();
}

void CapsuleCollider::SetDirection(Axis direction) {
    if (direction_ == direction) return;
    direction_ = direction;
    MarkShapeChanged();
}

// Height and radius go out as stored, even when the height is less than two radii. The code that
// scales the shape does the clamping.
ColliderShape CapsuleCollider::GetShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.axis = direction_;
    return s;
}

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    t.Base<Collider>()
        .Property("vertices", &MeshCollider::GetVertices, &MeshCollider::SetVertices)
        .Property("indices", &MeshCollider::GetIndices, &MeshCollider::SetIndices)
        .Property("primitive", &MeshCollider::GetPrimitive, &MeshCollider::SetPrimitive);
}

// There is no comparison with the old list, so each call marks a change. While a primitive is
// named, these vertices are stored but not used by GetShape.
void MeshCollider::SetVertices(const std::vector<Vec3>& vertices) {
    vertices_ = vertices;
    MarkShapeChanged();
}

// Vertices and indices are set one after the other, so they may disagree for a while. Building
// happens later, and indices out of range are skipped then.
void MeshCollider::SetIndices(const std::vector<int>& indices) {
    indices_ = indices;
    MarkShapeChanged();
}

void MeshCollider::SetPrimitive(const std::string& primitive) {
    if (primitive_ == primitive) return;
    primitive_ = primitive;
    RebuildPrimitive();
    MarkShapeChanged();
}

// Clearing first means that an empty or unknown name leaves no triangles of the previous primitive
// behind.
void MeshCollider::RebuildPrimitive() {
    primitiveVertices_.clear();
    primitiveIndices_.clear();
    if (primitive_.empty()) return;
    if (primitive_ == "Cube") {
        AppendBox({0.5f, 0.5f, 0.5f}, primitiveVertices_, primitiveIndices_);
    } else if (primitive_ == "Plane" || primitive_ == "Quad") {
        const bool plane = primitive_ == "Plane";
        const float h = plane ? 5.0f : 0.5f;
        for (int n = 0; n < 4; ++n) {
            const float u = n & 1 ? h : -h, v = n & 2 ? h : -h;
            primitiveVertices_.push_back(plane ? Vec3{u, 0, v} : Vec3{u, v, 0});
        }
        const Vec3 outward = plane ? kVec3Up : kVec3Back;
        // Corners 0, 1, 3, 2 run round the square, so 0 to 3 is the diagonal both triangles share.
        AddTriangle(primitiveIndices_, primitiveVertices_, 0, 1, 3, outward);
        AddTriangle(primitiveIndices_, primitiveVertices_, 0, 3, 2, outward);
    } else {
        Log::Error("physics", "MeshCollider: no primitive named \"" + primitive_ +
                                  "\" (Cube, Plane and Quad exist); the mesh is empty");
    }
}

// The shape points into this collider's own lists and must not outlive them. A non-empty name wins
// even when it is unknown, and the result is then an empty mesh, not the collider's own vertices.
ColliderShape MeshCollider::GetShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    const bool primitive = !primitive_.empty();
    s.vertices = primitive ? &primitiveVertices_ : &vertices_;
    s.indices = primitive ? &primitiveIndices_ : &indices_;
    return s;
}

}  // namespace vk
