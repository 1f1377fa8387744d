/*
 * Derives world position, rotation and scale by walking up the parent chain on every query, and
 * turns world values back into local ones when they are set. Only local values are stored, so
 * moving a parent moves its whole subtree without any update step. SetParent keeps the parent
 * pointer and the parent's child list in agreement, and the searches and the root lookup rely on
 * those links.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace vk {

Vec3 Transform::GetPosition() const {
    // With a parent at (10, 0, 0), unrotated and scaled by 2, a local (1, 0, 0) lands at (12, 0,
    // 0). Each level walks the chain again for rotation and scale, so the cost grows faster than
    // the depth.
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::GetRotation() const {
    return parent_ ? parent_->GetRotation() * localRotation_ : localRotation_;
}

Vec3 Transform::GetLossyScale() const {
    return parent_ ? Scale(parent_->GetLossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

void Transform::SetRotation(Quat q) {
    // Solves parent * local = q for local, so the inverse has to stand on the left; quaternion
    // products do not commute.
    localRotation_ = Normalize(parent_ ? Inverse(parent_->GetRotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, then rotate, then translate. InverseTransformPoint undoes these steps in the opposite
    // order, and the two must change together.
    Vec3 p = GetRotation() * Scale(GetLossyScale(), local);
    return p + GetPosition();
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 local = Inverse(GetRotation()) * (world - GetPosition());
    Vec3 s = GetLossyScale();
    // A zero scale axis has no inverse; keep that coordinate at 0 instead of inf.
    return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0,
            s.z != 0 ? local.z / s.z : 0};
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat turn = AngleAxis(degrees, axis);
    // The offset is taken before the move, while the old position is still known. The turn
    // multiplies from the left because it is about a world axis.
    Vec3 offset = GetPosition() - point;
    SetPosition(point + turn * offset);
    SetRotation(turn * GetRotation());
}

void Transform::Rotate(Vec3 eulerDegrees) {
    // Multiplying on the right applies the turn in the object's own axes, unlike RotateAround.
    localRotation_ = Normalize(localRotation_ * Euler(eulerDegrees));
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
    Vec3 direction = worldTarget - GetPosition();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (LengthSquared(direction) > 0) SetRotation(LookRotation(direction, worldUp));
}

bool Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return true;
    // A parent taken from the object's own subtree would close a loop, and the walks up the chain
    // would never end.
    if (parent && (parent == this || parent->IsChildOf(*this))) return false;
    // The world pose must be read before the links change, since the getters go through parent_.
    Vec3 position = GetPosition();
    Quat rotation = GetRotation();
    Vec3 scale = GetLossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(position);
        SetRotation(rotation);
        Vec3 parentScale = parent_ ? parent_->GetLossyScale() : Vec3{1, 1, 1};
        // Divides out the new parent's scale: a world scale of 2 under a parent of 4 becomes a
        // local 0.5. On an axis where the parent's scale is zero no local value can restore the
        // world scale, so the world value is stored as the local one.
        localScale_ = {parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                       parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                       parentScale.z != 0 ? scale.z / parentScale.z : scale.z};
    }
    // Called last, so the owner sees the new links and the final pose. Setting the same parent
    // again returns earlier and does not get here.
    owner_.OnParentChanged();
    return true;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view childName) const {
    // Looks at direct children only, in list order. Skipping destroyed ones lets a living child of
    // the same name further on be found.
    for (Transform* child : children_)
        if (child->owner_.GetName() == childName && !child->owner_.IsDestroyed()) return child;
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at the object itself, so a transform counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    // Roots have no sibling list here, so each of them reports 0.
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

Transform& Transform::GetRoot() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

}  // namespace vk
