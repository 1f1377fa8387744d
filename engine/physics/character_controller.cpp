#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_system.h"

namespace vk {

using detail::EntryOf;
using detail::FromBt;
using detail::PhysicsEntry;
using detail::PhysicsGroup;
using detail::ToBt;

namespace {

// Sweeps to the last few millimetres are noise; moves shorter than this are none.
constexpr float kTiny = 1e-6f;
constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;

// What a character runs into: static colliders, kinematic bodies and other
// characters. Dynamic bodies are pushed out of its way by the step instead.
bool Blocks(const PhysicsEntry* entry, const PhysicsEntry& self) {
    if (!entry || entry == &self || entry->group == self.group || entry->trigger) return false;
    if (entry->group->object->IsDestroyed()) return false;
    return entry->collider != nullptr || !entry->group->dynamic;
}

struct SweepHit {
    float fraction = 1;
    Vec3 normal{};
    Vec3 point{};
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const PhysicsEntry& entry, btVector3 unit) : self(entry), direction(unit) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(EntryOf(proxy), self);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? result.m_hitNormalLocal
                                : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                      result.m_hitNormalLocal;
        // A surface the capsule moves away from or along does not stop it;
        // this is what lets it leave a wall it touches.
        if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        hit.fraction = result.m_hitFraction;
        hit.normal = FromBt(n.normalized());
        hit.point = FromBt(result.m_hitPointLocal);
        found = true;
        return result.m_hitFraction;
    }

    const PhysicsEntry& self;
    btVector3 direction;
    SweepHit hit;
    bool found = false;
};

// The surface under a point, for the slope of what the capsule stands on.
struct GroundRay : btCollisionWorld::ClosestRayResultCallback {
    GroundRay(const PhysicsEntry& entry, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), self(entry) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(EntryOf(proxy), self);
    }
    const PhysicsEntry& self;
};

// The deepest penetration of the capsule into what blocks it.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    explicit PenetrationCallback(const PhysicsEntry& entry) : self(entry) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(EntryOf(proxy), self);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float depth = -point.getDistance();
        if (depth <= depthFound) return 0;
        // The normal points from the second object to the first.
        const float sign = a->getCollisionObject() == self.object.get() ? 1.0f : -1.0f;
        depthFound = depth;
        push = FromBt(point.m_normalWorldOnB) * sign;
        return 0;
    }

    const PhysicsEntry& self;
    float depthFound = 1e-4f;
    Vec3 push{};
};

}  // namespace

void CharacterController::Reflect(TypeBuilder<CharacterController>& t) {
    t.Base<Collider>()
        .Property("radius", &CharacterController::GetRadius, &CharacterController::SetRadius)
        .Property("height", &CharacterController::GetHeight, &CharacterController::SetHeight)
        .Property("stepOffset", &CharacterController::GetStepOffset,
                  &CharacterController::SetStepOffset)
        .Property("slopeLimit", &CharacterController::GetSlopeLimit,
                  &CharacterController::SetSlopeLimit)
        .Property("skinWidth", &CharacterController::GetSkinWidth,
                  &CharacterController::SetSkinWidth)
        .Property("isGrounded", &CharacterController::IsGrounded)
        .Property("velocity", &CharacterController::GetVelocity);
}

void CharacterController::SetRadius(float radius) {
    radius = std::max(radius, 0.001f);
    if (radius_ == radius) return;
    radius_ = radius;
    MarkShapeChanged();
}

void CharacterController::SetHeight(float height) {
    height = std::max(height, 0.0f);
    if (height_ == height) return;
    height_ = height;
    MarkShapeChanged();
}

ColliderShape CharacterController::GetShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius_;
    s.height = std::max(height_, 2 * radius_);
    s.axis = Axis::Y;
    return s;
}

CollisionFlags CharacterController::Move(Vec3 motion) {
    PhysicsSystem* system = GetPhysicsSystem();
    if (!system || !std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z))
        return kCollisionNone;
    return static_cast<CollisionFlags>(system->MoveCharacter(*this, motion));
}

bool CharacterController::SimpleMove(Vec3 speed) {
    const float dt = GetWorld().GetClock().GetDeltaTime();
    if (grounded_) fallSpeed_ = 0;
    fallSpeed_ += Physics::GetGravity(GetWorld()).y * dt;
    Move({speed.x * dt, fallSpeed_ * dt, speed.z * dt});
    if (grounded_) fallSpeed_ = 0;
    return grounded_;
}

uint8_t PhysicsSystem::MoveCharacter(CharacterController& cc, Vec3 motion) {
    Impl& m = *impl_;
    m.PrepareQuery();
    PhysicsGroup* g = cc.group_;
    PhysicsEntry* self = g ? m.FindEntry(*g, cc) : nullptr;
    if (!self) return kCollisionNone;
    const auto* shape = static_cast<const btConvexShape*>(self->shape.get());
    const float skin = cc.skinWidth_;

    // Sweeps `length` along `dir` (a unit vector) and a skin further, so that
    // the capsule stops a skin short of what it meets; `travel` is how far
    // it may go.
    auto cast = [&](Vec3 from, Vec3 dir, float length, SweepHit& hit, float& travel) {
        travel = length;
        if (length < kTiny) return false;
        const float reach = length + skin;
        SweepCallback callback(*self, ToBt(dir));
        const btQuaternion upright = btQuaternion::getIdentity();
        m.dynamics.convexSweepTest(shape, btTransform(upright, ToBt(from)),
                                   btTransform(upright, ToBt(from + dir * reach)), callback);
        if (!callback.found) return false;
        hit = callback.hit;
        travel = Clamp(hit.fraction * reach - skin, 0.0f, length);
        return true;
    };

    Transform& t = cc.GetTransform();
    const Vec3 offset = t.GetRotation() * cc.GetCenter();
    const Vec3 start = t.GetPosition() + offset;
    const float half = std::max(cc.height_ * 0.5f, cc.radius_);
    const float minUp = std::cos(cc.slopeLimit_ * kDeg2Rad) - 1e-4f;
    auto walkable = [&](Vec3 n) { return n.y >= minUp; };

    // Out of anything that moved into the capsule since the last move.
    Vec3 begin = start;
    for (int n = 0; n < kDepenetrationIterations; ++n) {
        self->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(begin)));
        PenetrationCallback callback(*self);
        m.dynamics.contactTest(self->object.get(), callback);
        if (LengthSquared(callback.push) == 0) break;
        begin += callback.push * (callback.depthFound + 1e-3f);
    }

    // The slope of the surface at a contact of the capsule's round bottom:
    // on an edge the contact's own normal leans however far off the axis it
    // is, so the surface just past the contact is read instead.
    auto surfaceNormal = [&](Vec3 centre, const SweepHit& hit) {
        const Vec3 out = Normalize(Vec3{hit.point.x - centre.x, 0, hit.point.z - centre.z});
        const Vec3 above = hit.point + out * 0.02f + Vec3{0, 0.05f, 0};
        const btVector3 from = ToBt(above), to = ToBt(above - Vec3{0, 0.1f, 0});
        GroundRay ray(*self, from, to);
        m.dynamics.rayTest(from, to, ray);
        return ray.hasHit() ? Normalize(FromBt(ray.m_hitNormalWorld)) : hit.normal;
    };

    const float footY = begin.y - half;
    const Vec3 horizontal{motion.x, 0, motion.z};
    const float fall = std::max(-motion.y, 0.0f);

    struct Result {
        Vec3 pos;
        uint8_t flags = kCollisionNone;
        bool grounded = false;
        // Stepping up ended on a surface too steep to stand on, or too high.
        bool badStep = false;
    };
    // Up by the step offset (when stepping) and any upward motion, across
    // sliding along what blocks the way, then down by the step and the
    // downward motion, probing a little further for the ground.
    auto attempt = [&](float stepUp) {
        Result r;
        Vec3 pos = begin;
        SweepHit hit;
        float travel = 0;
        const float rise = stepUp + std::max(motion.y, 0.0f);
        if (cast(pos, kVec3Up, rise, hit, travel) && motion.y > 0) r.flags |= kCollisionAbove;
        pos.y += travel;
        const float stepRaised = std::min(travel, stepUp);

        Vec3 remaining = horizontal;
        for (int n = 0; n < kSlideIterations && LengthSquared(remaining) > kTiny * kTiny; ++n) {
            const float length = Length(remaining);
            const Vec3 dir = remaining / length;
            if (!cast(pos, dir, length, hit, travel)) {
                pos += remaining;
                break;
            }
            pos += dir * travel;
            Vec3 rest = dir * (length - travel);
            // A walkable surface low enough to step onto is climbed; anything
            // else is a wall, slid along without rising.
            if (walkable(hit.normal) && hit.point.y - footY <= cc.stepOffset_ + 1e-4f) {
                rest = ProjectOnPlane(rest, hit.normal);
            } else {
                r.flags |= kCollisionSides;
                const Vec3 wall = Normalize(Vec3{hit.normal.x, 0, hit.normal.z});
                rest = LengthSquared(wall) > 0 ? ProjectOnPlane(rest, wall) : Vec3{};
            }
            // Never back against the wanted direction: two walls in a corner would bounce.
            if (Dot(rest, horizontal) <= 0) break;
            remaining = rest;
        }

        const float drop = stepRaised + fall;
        if (cast(pos, kVec3Down, drop + skin, hit, travel)) {
            pos.y -= std::min(travel, drop);
            // Landing on an edge higher than the step offset is no step, however
            // the round bottom came to rest on it.
            if (stepRaised > 0 && hit.point.y - footY > cc.stepOffset_ + 1e-3f) r.badStep = true;
            if (walkable(hit.normal) || walkable(surfaceNormal(pos, hit))) {
                r.grounded = true;
                r.flags |= kCollisionBelow;
            } else {
                r.badStep = stepRaised > 0;
                // Too steep to stand on: the fall goes on along the surface.
                const Vec3 slide = ProjectOnPlane(
                    Vec3{0, -std::min(fall, drop - std::min(travel, drop)), 0}, hit.normal);
                const float length = Length(slide);
                SweepHit slideHit;
                if (length > kTiny) {
                    cast(pos, slide / length, length, slideHit, travel);
                    pos += slide / length * travel;
                }
            }
        } else {
            pos.y -= drop;
        }
        if (stepRaised > 0 && pos.y - begin.y > cc.stepOffset_ + 1e-3f) r.badStep = true;
        r.pos = pos;
        return r;
    };

    const bool walking = LengthSquared(horizontal) > kTiny * kTiny;
    Result result = attempt(walking ? cc.stepOffset_ : 0);
    // A step that lands nowhere to stand is no step: walk as on the flat.
    if (result.badStep) result = attempt(0);

    t.SetPosition(result.pos - offset);
    g->position = t.GetPosition();
    g->rotation = t.GetRotation();
    m.Place(*g);
    const float dt = m.world.GetClock().GetDeltaTime();
    cc.velocity_ = dt > 0 ? (result.pos - start) / dt : Vec3{};
    cc.grounded_ = result.grounded;
    cc.flags_ = static_cast<CollisionFlags>(result.flags);
    return result.flags;
}

}  // namespace vk
