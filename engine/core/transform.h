#pragma once
// The pose of a scene object: local position, rotation and scale relative to
// its parent, and the world pose derived from the chain of parents.
// Left-handed, y up, z forward; rotations are quaternions, Euler angles degrees.

#include <string_view>
#include <vector>

#include "engine/core/quaternion.h"
#include "engine/core/vector.h"

namespace vk {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return owner_; }

    Vec3 GetLocalPosition() const { return localPosition_; }
    Quat GetLocalRotation() const { return localRotation_; }
    Vec3 GetLocalScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    void SetLocalRotation(Quat q) { localRotation_ = Normalize(q); }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 GetLocalEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation_ = Euler(degrees); }

    Vec3 GetPosition() const;
    Quat GetRotation() const;
    // World scale as the product of the local scales (exact without skew).
    Vec3 GetLossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    Vec3 GetEulerAngles() const { return EulerAngles(GetRotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }
    void SetPositionAndRotation(Vec3 p, Quat q);

    Vec3 GetRight() const { return GetRotation() * kVec3Right; }
    Vec3 GetUp() const { return GetRotation() * kVec3Up; }
    Vec3 GetForward() const { return GetRotation() * kVec3Forward; }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return GetRotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Inverse(GetRotation()) * world; }

    void Translate(Vec3 worldOffset) { SetPosition(GetPosition() + worldOffset); }
    // Turns the object about the axis through `point` by `degrees`: its position
    // moves on the circle and its orientation turns with it.
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    // Turns the object in its own frame by the Euler angles (degrees).
    void Rotate(Vec3 eulerDegrees);
    void LookAt(Vec3 worldTarget, Vec3 worldUp = kVec3Up);

    Transform* GetParent() const { return parent_; }
    // Keeps the world pose when keepWorld is set (the usual re-parenting and
    // detaching); otherwise keeps the local values. nullptr detaches to a root.
    // Refuses (and returns false) to make an object a child of its own subtree.
    bool SetParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& GetChildren() const { return children_; }
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view childName) const;
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    Transform& GetRoot();

private:
    friend class World;

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace vk
