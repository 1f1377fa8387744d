#pragma once
// Private to engine/physics: the Bullet side of PhysicsSystem, shared by
// physics_system.cpp and character_controller.cpp. Game code never sees it.
//
// Every scene object with physics has a group: its enabled colliders and its
// enabled Rigidbody. A group is built into Bullet objects lazily (before the
// next step or query) and torn down at once when anything in it changes, so
// that a disabled collider is out of the world immediately.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/physics/bullet.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace vk::detail {

// Collision filter groups: only dynamic bodies pair with anything in the
// broadphase; queries and trigger tests do their own filtering.
inline constexpr int kDynamicFilter = 1;
inline constexpr int kStaticFilter = 2;
inline constexpr int kKinematicFilter = 4;
inline constexpr int kTriggerFilter = 16;

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// What one Bullet collision object stands for (its user pointer).
struct PhysicsEntry {
    PhysicsGroup* group = nullptr;
    // Null for a rigid body: its colliders are the group's children.
    Collider* collider = nullptr;
    bool trigger = false;
    bool character = false;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    // The shape's centre from the object's origin, in the object's turned
    // frame, scaled (a character's is not scaled).
    Vec3 offset{};
};

struct PhysicsGroup {
    GameObject* object = nullptr;
    Rigidbody* rigidbody = nullptr;
    std::vector<Collider*> colliders;
    bool dirty = false;
    bool built = false;
    size_t index = 0;  // in Impl::groups

    // Built state.
    std::vector<std::unique_ptr<PhysicsEntry>> entries;  // standalone colliders
    PhysicsEntry bodyEntry;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::vector<Collider*> children;  // by compound child index
    std::unique_ptr<btRigidBody> body;
    bool dynamic = false;   // a body the step moves (with or without shapes)
    bool freeBody = false;  // dynamic with no shapes: moved by gravity and velocity only
    Vec3 com{};             // centre of mass from the origin, turned frame, scaled
    Vec3 pendingForce{};    // a free body's, for the next step
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
};

struct TriggerPair {
    ComponentId trigger;
    ComponentId other;
};

inline uint64_t Key(ComponentId id) {
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

inline bool operator<(const TriggerPair& a, const TriggerPair& b) {
    return Key(a.trigger) != Key(b.trigger) ? Key(a.trigger) < Key(b.trigger)
                                            : Key(a.other) < Key(b.other);
}

inline bool operator==(const TriggerPair& a, const TriggerPair& b) {
    return a.trigger == b.trigger && a.other == b.other;
}

struct TriggerEvent {
    bool enter = true;
    ComponentId trigger;
    ComponentId other;
};

inline const PhysicsEntry* EntryOf(const btCollisionObject* object) {
    return object ? static_cast<const PhysicsEntry*>(object->getUserPointer()) : nullptr;
}

inline const PhysicsEntry* EntryOf(const btBroadphaseProxy* proxy) {
    return proxy ? EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) : nullptr;
}

}  // namespace vk::detail

namespace vk {

struct PhysicsSystem::Impl {
    explicit Impl(World& w);
    ~Impl();

    detail::PhysicsGroup& GroupOf(GameObject& object);
    void EraseGroup(detail::PhysicsGroup& group);
    void MarkDirty(detail::PhysicsGroup& group);
    void Teardown(detail::PhysicsGroup& group);
    void Build(detail::PhysicsGroup& group);
    std::unique_ptr<detail::PhysicsEntry> MakeEntry(detail::PhysicsGroup& group,
                                                    Collider& collider);
    // Places the group's Bullet objects at its recorded pose.
    void Place(detail::PhysicsGroup& group);
    btTransform EntryTransform(const detail::PhysicsGroup& group,
                               const detail::PhysicsEntry& entry) const;
    void ForgetPairs(const Collider& collider);

    // Builds what changed.
    void Prepare();
    // Reads every group's pose from its transform.
    void SyncAll();
    // Prepare, and SyncAll at the frame's first query.
    void PrepareQuery();
    void WriteBack(float dt);
    void DetectTriggers(std::vector<detail::TriggerEvent>& events);
    void Deliver(const std::vector<detail::TriggerEvent>& events);
    detail::PhysicsEntry* FindEntry(detail::PhysicsGroup& group, const Collider& collider);

    World& world;
    Vec3 gravity{0, -9.81f, 0};
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<std::unique_ptr<detail::PhysicsGroup>> groups;
    std::unordered_map<const GameObject*, detail::PhysicsGroup*> byObject;
    std::vector<detail::PhysicsGroup*> dirty;
    std::vector<detail::PhysicsEntry*> triggers;
    // Sorted by (trigger, other).
    std::vector<detail::TriggerPair> overlaps;
    int64_t syncedFrame = -1;
    int objectCount = 0;
};

}  // namespace vk
