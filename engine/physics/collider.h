#pragma once
// Colliders: the shapes scene objects have in the physics world. A collider
// on an object with a Rigidbody moves with that body; one without is static
// and follows its transform when a script moves it. Shapes follow the
// object's world pose and scale, and leave the physics world while the
// collider is disabled, its object inactive, or either destroyed.
//
//   Collider          the base: isTrigger, center (local, scaled with the object)
//   BoxCollider       size
//   SphereCollider    radius (scaled by the largest axis of the object's scale)
//   CapsuleCollider   radius, height (end to end), direction (the long axis)
//   MeshCollider      a static triangle mesh: vertices + indices, or a named
//                     primitive: "Cube" (1 m, centred), "Plane" (10 m square in
//                     x and z, facing +y) or "Quad" (1 m square in x and y,
//                     facing -z)
//
// Triangles wind clockwise seen from the front, so Cross(b - a, c - a)
// points out of the front face.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/vector.h"

namespace vk {

class PhysicsSystem;
class Rigidbody;

namespace detail {
struct PhysicsGroup;
}

// The long axis of a capsule, in the object's local space.
enum class Axis : uint8_t { X = 0, Y = 1, Z = 2 };

// A world-space box aligned with the axes.
struct Bounds {
    Vec3 min{};
    Vec3 max{};
    Vec3 GetCenter() const { return (min + max) * 0.5f; }
    Vec3 GetSize() const { return max - min; }
    bool Contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
               p.z <= max.z;
    }
};

// What a collider's shape is, in its own units before the object's scale.
struct ColliderShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};  // a box's edges
    float radius = 0.5f;
    float height = 2;  // a capsule's, end to end
    Axis axis = Axis::Y;
    // A mesh's triangles (three indices each); owned by the collider.
    const std::vector<Vec3>* vertices = nullptr;
    const std::vector<int>* indices = nullptr;
};

class Collider : public Component {
public:
    ~Collider() override;
    static void Reflect(TypeBuilder<Collider>& t);

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    Vec3 GetCenter() const { return center_; }
    void SetCenter(Vec3 center);

    // The rigid body on the collider's own object, when it has an enabled one.
    Rigidbody* GetAttachedRigidbody() const;
    // In the physics world: active and enabled, and not destroyed.
    bool IsInPhysicsWorld() const { return group_ != nullptr && !IsDestroyed(); }

    virtual ColliderShape GetShape() const = 0;
    // The surface as world-space triangles, appended (indices count from the
    // vertices already there). Round shapes come as low polygon meshes.
    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;
    Bounds GetBounds() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // A shape field changed: the physics world rebuilds the shape before its
    // next step or query.
    void MarkShapeChanged();
    // Set while the collider is in the physics world.
    PhysicsSystem* GetPhysicsSystem() const { return group_ ? system_ : nullptr; }

private:
    friend class PhysicsSystem;

    bool isTrigger_ = false;
    Vec3 center_{};
    PhysicsSystem* system_ = nullptr;
    detail::PhysicsGroup* group_ = nullptr;
};

class BoxCollider : public Collider {
public:
    static void Reflect(TypeBuilder<BoxCollider>& t);
    Vec3 GetSize() const { return size_; }
    void SetSize(Vec3 size);
    ColliderShape GetShape() const override;

private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    static void Reflect(TypeBuilder<SphereCollider>& t);
    float GetRadius() const { return radius_; }
    void SetRadius(float radius);
    ColliderShape GetShape() const override;

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    static void Reflect(TypeBuilder<CapsuleCollider>& t);
    float GetRadius() const { return radius_; }
    void SetRadius(float radius);
    // End to end, caps included; never less than twice the radius in effect.
    float GetHeight() const { return height_; }
    void SetHeight(float height);
    Axis GetDirection() const { return direction_; }
    void SetDirection(Axis direction);
    ColliderShape GetShape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2;
    Axis direction_ = Axis::Y;
};

// Always static: on an object with a Rigidbody it still follows the
// transform and never takes part in the body's motion.
class MeshCollider : public Collider {
public:
    static void Reflect(TypeBuilder<MeshCollider>& t);
    const std::vector<Vec3>& GetVertices() const { return vertices_; }
    void SetVertices(const std::vector<Vec3>& vertices);
    const std::vector<int>& GetIndices() const { return indices_; }
    void SetIndices(const std::vector<int>& indices);
    // "" for the vertices and indices as given; "Cube" (1 m, centred), "Plane"
    // (10 x 10 m facing up at y 0), "Quad" (1 x 1 m in the xy plane facing -z).
    // Unknown names are an error line and an empty mesh.
    const std::string& GetPrimitive() const { return primitive_; }
    void SetPrimitive(const std::string& primitive);
    ColliderShape GetShape() const override;

private:
    void RebuildPrimitive();

    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
    std::string primitive_;
    std::vector<Vec3> primitiveVertices_;
    std::vector<int> primitiveIndices_;
};

}  // namespace vk
