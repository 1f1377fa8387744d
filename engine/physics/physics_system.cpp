/*
 * Runs the world's physics on Bullet: it mirrors scene objects as Bullet bodies, steps them,
 * writes poses back, reports trigger overlaps and answers ray queries. Components register in a
 * group per object; a change tears the group down at once and marks it dirty, and Prepare rebuilds
 * it before a step or query. Each group keeps the last pose it exchanged with its transform, so
 * SyncAll can tell a script's move from the step's own result. A fixed step must run in order:
 * prepare, sync, simulate, write back, detect triggers, deliver events. Callbacks come last
 * because they may change colliders and groups.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_internal.h"

namespace vk {

using detail::EntryOf;
using detail::FromBt;
using detail::kDynamicFilter;
using detail::kKinematicFilter;
using detail::kStaticFilter;
using detail::kTriggerFilter;
using detail::PhysicsEntry;
using detail::PhysicsGroup;
using detail::ToBt;
using detail::TriggerEvent;
using detail::TriggerPair;

namespace {

using detail::Key;

Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float AxisOf(Vec3 v, Axis axis) {
    return axis == Axis::X ? v.x : (axis == Axis::Y ? v.y : v.z);
}

// Our drag divides the velocity by (1 + drag * dt) each step; Bullet's
// damping multiplies it by (1 - damping)^dt.
float DragToDamping(float drag, float dt) {
    // With drag 1 and dt 0.02 the damping is 1 - 1.02^-50, about 0.628. Bullet then multiplies by
    // 0.372^0.02 = 1 / 1.02 in a step, which matches our drag. A dt of 0 would divide by zero,
    // hence the early return.
    if (drag <= 0 || dt <= 0) return 0;
    return Clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// Build uses the result as the weight of a shape in the centre of mass. A mesh gives 0, and Build
// does not put meshes in the compound.
float ShapeVolume(const ColliderShape& shape, Vec3 scale) {
    const Vec3 s = Abs(scale);
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            return std::fabs(shape.size.x * s.x * shape.size.y * s.y * shape.size.z * s.z);
        case ColliderShape::Kind::Sphere: {
            const float r = std::fabs(shape.radius) * std::max({s.x, s.y, s.z});
            return 4.18879f * r * r * r;
        }
        case ColliderShape::Kind::Capsule: {
            const float r = std::fabs(shape.radius) * std::max({s.x, s.y, s.z});
            const float h = std::max(0.0f, std::fabs(shape.height) * AxisOf(s, shape.axis) - 2 * r);
            return 4.18879f * r * r * r + kPi * r * r * h;
        }
        case ColliderShape::Kind::Mesh:
            return 0;
    }
    return 0;
}

// A Bullet shape for the collider at the object's scale, or null for an empty mesh.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& shape, Vec3 scale,
                                            std::unique_ptr<btTriangleMesh>& mesh) {
    const Vec3 s = Abs(scale);
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            const Vec3 h = Abs(Scale(shape.size, s)) * 0.5f;
            // A flat or zero-sized box keeps a tiny thickness, so that Bullet does not get a shape
            // without extent.
            return std::make_unique<btBoxShape>(ToBt(Max(h, Vec3{1e-4f, 1e-4f, 1e-4f})));
        }
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(1e-4f, std::fabs(shape.radius) * std::max({s.x, s.y, s.z})));
        case ColliderShape::Kind::Capsule: {
            float across = 0;
            for (Axis a : {Axis::X, Axis::Y, Axis::Z})
                if (a != shape.axis) across = std::max(across, AxisOf(s, a));
            const float r = std::max(1e-4f, std::fabs(shape.radius) * across);
            // Bullet wants the length between the cap centres, not end to end. Radius 0.5 and
            // height 2 at scale 1 give 2 - 1 = 1; a height below two radii gives 0, which is a
            // sphere.
            const float cylinder =
                std::max(0.0f, std::fabs(shape.height) * AxisOf(s, shape.axis) - 2 * r);
            if (shape.axis == Axis::X) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (shape.axis == Axis::Z) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case ColliderShape::Kind::Mesh: {
            if (!shape.vertices || !shape.indices) return nullptr;
            auto triangles = std::make_unique<btTriangleMesh>();
            const std::vector<Vec3>& v = *shape.vertices;
            const std::vector<int>& idx = *shape.indices;
            const int count = static_cast<int>(v.size());
            for (size_t n = 0; n + 2 < idx.size(); n += 3) {
                const int a = idx[n], b = idx[n + 1], c = idx[n + 2];
                // Skips the same triangles as Collider::AppendWorldTriangles, so the collision
                // mesh and the triangles handed out agree on what exists.
                if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
                triangles->addTriangle(ToBt(Scale(v[static_cast<size_t>(a)], scale)),
                                       ToBt(Scale(v[static_cast<size_t>(b)], scale)),
                                       ToBt(Scale(v[static_cast<size_t>(c)], scale)));
            }
            // Tells the caller to make no Bullet object, as there is no triangle to build a tree
            // over.
            if (triangles->getNumTriangles() == 0) return nullptr;
            // The shape keeps a pointer to the triangle data and does not own it. The data goes
            // out through `mesh` so that the entry holds it for as long as the shape.
            auto result = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
            mesh = std::move(triangles);
            return result;
        }
    }
    return nullptr;
}

// The collider an entry stands for; for a rigid body, its `child`th shape.
Collider* ColliderOf(const PhysicsEntry& entry, int child) {
    // A standalone entry names its collider directly. A rigid body's entry has none, and the child
    // index of the compound picks it from the group's list, which Build fills in the same order.
    if (entry.collider) return entry.collider;
    const auto& children = entry.group->children;
    // An index that names no child falls back to the first one, so a contact on a body still
    // yields a collider.
    if (child < 0 || static_cast<size_t>(child) >= children.size())
        return children.empty() ? nullptr : children[0];
    return children[static_cast<size_t>(child)];
}

// Kinematic bodies count as well, and so do bodies without solid shapes.
bool HasBody(const PhysicsGroup& group) {
    return group.rigidbody != nullptr;
}

// The nearest hit of one shape along the ray, for the shapes Bullet does not
// do exactly: a box by its slabs, a sphere by its equation. Fractions are
// of the ray; a ray that starts inside a shape does not hit it.
bool RayBox(const btBoxShape& box, const btTransform& pose, const btVector3& from,
            const btVector3& to, btScalar& fraction, btVector3& normal) {
    // Working in the box's own frame turns its faces into three pairs of planes across the axes.
    // The ray is inside the box where it is between all three pairs at once.
    const btTransform inverse = pose.inverse();
    const btVector3 a = inverse * from, d = inverse * to - a;
    const btVector3 h = box.getHalfExtentsWithMargin();
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int n = 0; n < 3; ++n) {
        // A ray parallel to a pair of planes has no crossing to divide for. It either lies between
        // them all along or misses the box.
        if (std::fabs(d[n]) < 1e-12f) {
            if (a[n] < -h[n] || a[n] > h[n]) return false;
            continue;
        }
        // For a half extent of 1 and a ray from x = -3 to x = 7, t0 is 2 / 10 = 0.2 and t1 is 4 /
        // 10 = 0.4. The ray enters at 0.2 through the -x face, so side is -1.
        btScalar t0 = (-h[n] - a[n]) / d[n], t1 = (h[n] - a[n]) / d[n];
        btScalar s = -1;
        if (t0 > t1) std::swap(t0, t1), s = 1;
        if (t0 > enter) enter = t0, axis = n, side = s;
        leave = std::min(leave, t1);
        // Leaving one pair before entering another is a miss. This also rejects a box behind the
        // start, whose leave is negative while enter begins at 0.
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // starts inside
    btVector3 local(0, 0, 0);
    local[axis] = side;
    fraction = enter;
    normal = pose.getBasis() * local;
    return true;
}

bool RaySphere(btScalar radius, const btVector3& centre, const btVector3& from, const btVector3& to,
               btScalar& fraction, btVector3& normal) {
    // Solves a * t^2 + 2 * b * t + c = 0 for the point from + d * t. With radius 1 at the origin
    // and a ray from z = -3 to z = 7, a is 100, b is -30 and c is 8, so t = (30 - 10) / 100 = 0.2,
    // at z = -1.
    const btVector3 d = to - from, m = from - centre;
    const btScalar a = d.dot(d), b = m.dot(d), c = m.dot(m) - radius * radius;
    if (c <= 0 || b > 0) return false;  // starts inside, or points away
    const btScalar disc = b * b - a * c;
    if (disc < 0) return false;
    // The smaller root is the near side of the sphere; the larger one is where the ray comes out.
    const btScalar t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    fraction = t;
    normal = (m + d * t) / radius;
    return true;
}

// The nearest hit of a shape Bullet casts rays against itself.
struct SingleRay : btCollisionWorld::RayResultCallback {
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        // Bullet calls this for each candidate, and the lowered fraction makes it skip anything
        // farther. hasHit looks at m_collisionObject, so that must be set as well.
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        // The space of the normal differs between shapes. It is recorded here and resolved in
        // RayQuery::Test, where the shape's pose is known.
        worldNormal = normalInWorldSpace;
        normal = result.m_hitNormalLocal;
        return result.m_hitFraction;
    }
    bool worldNormal = true;
    btVector3 normal{0, 0, 0};
};

// Walks the broadphase's boxes along the ray and keeps the nearest collider hit.
struct RayQuery : btBroadphaseRayCallback {
    RayQuery(const btVector3& a, const btVector3& b, LayerMask mask, QueryTriggers triggers)
        : from(a), to(b), layerMask(mask), hitTriggers(triggers) {
        // The broadphase reads the inverse direction, the signs and the ray length from the
        // callback itself, so they must be ready before rayTest is called.
        const btVector3 dir = (to - from).normalized();
        for (int n = 0; n < 3; ++n) {
            // A direction with no part along an axis would divide by zero, so a very large number
            // stands for the inverse.
            m_rayDirectionInverse[n] = dir[n] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[n];
            m_signs[n] = m_rayDirectionInverse[n] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsEntry* entry = EntryOf(object);
        // An object can be marked destroyed while its Bullet objects are still in the world, and
        // such an object must not be reported.
        if (!entry || entry->group->object->IsDestroyed()) return true;
        if (entry->trigger && hitTriggers == QueryTriggers::Ignore) return true;
        if (!layerMask.Contains(entry->group->object->GetLayer())) return true;
        const btTransform& pose = object->getWorldTransform();
        const btCollisionShape* shape = object->getCollisionShape();
        // A compound belongs to a rigid body. Each child is tested at its own pose, so the hit
        // names the exact collider and not just the body.
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int n = 0; n < compound->getNumChildShapes(); ++n)
                Test(compound->getChildShape(n), pose * compound->getChildTransform(n), object,
                     ColliderOf(*entry, n));
        } else {
            Test(shape, pose, object, entry->collider);
        }
        return true;
    }

    void Test(const btCollisionShape* shape, const btTransform& pose,
              const btCollisionObject* object, Collider* c) {
        // The object may be alive while this one collider on it is already destroyed.
        if (!c || c->IsDestroyed()) return;
        btScalar f = 1;
        btVector3 n(0, 0, 0);
        bool found = false;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            found = RayBox(*static_cast<const btBoxShape*>(shape), pose, from, to, f, n);
        } else if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            found = RaySphere(static_cast<const btSphereShape*>(shape)->getRadius(),
                              pose.getOrigin(), from, to, f, n);
        } else {
            SingleRay single;
            // Starting from the best fraction so far lets Bullet drop farther triangles early.
            single.m_closestHitFraction = fraction;
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to),
                                            const_cast<btCollisionObject*>(object), shape, pose,
                                            single);
            found = single.hasHit();
            f = single.m_closestHitFraction;
            n = single.worldNormal ? single.normal : pose.getBasis() * single.normal;
        }
        // The broadphase does not visit boxes strictly by distance, so each hit is compared with
        // the best so far. On a tie the first one found stays.
        if (!found || f >= fraction) return;
        fraction = f;
        normal = n;
        collider = c;
    }

    btVector3 from, to;
    LayerMask layerMask;
    QueryTriggers hitTriggers;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
    Collider* collider = nullptr;
};

// Every collider that overlaps one trigger volume.
struct TriggerCallback : btCollisionWorld::ContactResultCallback {
    explicit TriggerCallback(const PhysicsEntry& volume) : self(volume) {}

    // Replaces Bullet's test of filter groups and masks, under which a trigger's mask of 0 would
    // match nothing. Colliders on the volume's own object are left out.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsEntry* entry = EntryOf(proxy);
        if (!entry || entry->group == self.group) return false;
        // A pair counts only when one side moves: a rigid body or a character.
        return HasBody(*self.group) || HasBody(*entry->group) || entry->character;
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports points that are close but still apart; a positive distance is such a
        // gap and not an overlap.
        if (point.getDistance() > 0) return 0;
        // The volume may be on either side of the contact, so the other object is the one that is
        // not self.
        const btCollisionObjectWrapper* other =
            a->getCollisionObject() == self.object.get() ? b : a;
        const PhysicsEntry* entry = EntryOf(other->getCollisionObject());
        if (!entry) return 0;
        Collider* c = ColliderOf(*entry, entry->collider ? 0 : other->m_index);
        // One collider can yield several contact points, but it is listed once.
        if (c && !c->IsDestroyed() && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }

    const PhysicsEntry& self;
    std::vector<Collider*> found;
};

}  // namespace

// ---- Impl ----

PhysicsSystem::Impl::Impl(World& w) : world(w) {
    // Bullet has its own gravity setting, so the default has to be handed over before a body is
    // added.
    dynamics.setGravity(ToBt(gravity));
    // Static colliders are few to move and many to keep; their boxes are
    // updated when they move rather than at every step.
    dynamics.setForceUpdateAllAabbs(false);
}

PhysicsSystem::Impl::~Impl() {
    // Bullet objects must leave the dynamics world while it still exists, so this happens before
    // the members are destroyed.
    for (auto& group : groups) Teardown(*group);
}

// Groups live behind unique_ptr, so the pointers held by colliders, bodies, entries and the map
// stay valid when the vector grows or is reordered.
PhysicsGroup& PhysicsSystem::Impl::GroupOf(GameObject& object) {
    auto it = byObject.find(&object);
    if (it != byObject.end()) return *it->second;
    auto group = std::make_unique<PhysicsGroup>();
    group->object = &object;
    group->index = groups.size();
    group->bodyEntry.group = group.get();
    PhysicsGroup& g = *group;
    groups.push_back(std::move(group));
    byObject.emplace(&object, &g);
    return g;
}

// Removes in constant time by swapping with the last group and correcting that group's index. The
// dirty list and the map must drop the group first, since pop_back frees it and the reference is
// dead afterwards.
void PhysicsSystem::Impl::EraseGroup(PhysicsGroup& group) {
    Teardown(group);
    std::erase(dirty, &group);
    byObject.erase(group.object);
    const size_t index = group.index;
    std::swap(groups[index], groups.back());
    groups[index]->index = index;
    groups.pop_back();
}

// The flag keeps a group from being listed twice, however many of its fields change before the
// next Prepare.
void PhysicsSystem::Impl::MarkDirty(PhysicsGroup& group) {
    if (group.dirty) return;
    group.dirty = true;
    dirty.push_back(&group);
}

// Takes the group out of Bullet but keeps its colliders and Rigidbody, so it can be built again.
// It is harmless on a group that is not built; callers that keep the group mark it dirty
// afterwards, or build it at once as SyncAll does.
void PhysicsSystem::Impl::Teardown(PhysicsGroup& g) {
    if (!g.built) return;
    if (g.body) {
        // The body's velocities live on in the component until it is built again.
        if (g.rigidbody && g.dynamic) {
            g.rigidbody->velocity_ = FromBt(g.body->getLinearVelocity());
            g.rigidbody->angularVelocity_ = FromBt(g.body->getAngularVelocity());
        }
        dynamics.removeRigidBody(g.body.get());
        --objectCount;
    } else if (g.freeBody && g.rigidbody) {
        // Pending force is already a change of velocity, so adding it to the component keeps a
        // push that no step has used yet.
        g.rigidbody->velocity_ += g.pendingForce;
    }
    for (auto& entry : g.entries) {
        dynamics.removeCollisionObject(entry->object.get());
        --objectCount;
        // The trigger list holds plain pointers into the entries, so this must come before the
        // entries are cleared.
        if (entry->trigger) std::erase(triggers, entry.get());
    }
    g.entries.clear();
    // Users go before what they use: the body points at the compound, and the compound at the
    // child shapes. Neither owns what it points at.
    g.body.reset();
    g.compound.reset();
    g.childShapes.clear();
    g.children.clear();
    g.dynamic = g.freeBody = false;
    g.pendingForce = {};
    g.built = false;
}

btTransform PhysicsSystem::Impl::EntryTransform(const PhysicsGroup& g,
                                                const PhysicsEntry& e) const {
    // A character's capsule stays upright whatever the object's rotation.
    if (e.character)
        return btTransform(btQuaternion::getIdentity(), ToBt(g.position + g.rotation * e.offset));
    return btTransform(ToBt(g.rotation), ToBt(g.position + g.rotation * e.offset));
}

std::unique_ptr<PhysicsEntry> PhysicsSystem::Impl::MakeEntry(PhysicsGroup& g, Collider& c) {
    auto e = std::make_unique<PhysicsEntry>();
    e->group = &g;
    e->collider = &c;
    // A character controller is a collider that takes no scale, stays upright and does not act as
    // a trigger volume, even if its flag is set.
    e->character = dynamic_cast<CharacterController*>(&c) != nullptr;
    e->trigger = c.IsTrigger() && !e->character;
    e->shape = MakeShape(c.GetShape(), e->character ? kVec3One : g.scale, e->mesh);
    // An empty mesh ends here, before anything is added to the world or counted.
    if (!e->shape) return nullptr;
    e->offset = e->character ? c.GetCenter() : Scale(c.GetCenter(), g.scale);
    e->object = std::make_unique<btCollisionObject>();
    e->object->setCollisionShape(e->shape.get());
    // The entry is on the heap, so this address stays good when the unique_ptr moves into the
    // group's list. EntryOf leads back from Bullet objects through it.
    e->object->setUserPointer(e.get());
    e->object->setWorldTransform(EntryTransform(g, *e));
    // Static objects pair with dynamic bodies and not with one another, which spares the
    // broadphase pairs that could not move anything.
    int group = kStaticFilter, mask = kDynamicFilter;
    if (e->character) {
        e->object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        // Keeps Bullet from putting the character to sleep, even when it has stood still for a
        // long time.
        e->object->setActivationState(DISABLE_DEACTIVATION);
        group = kKinematicFilter;
    } else {
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (e->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e->object->setCollisionFlags(flags);
        // A sleeping object is left out of the bounding box update in each step. Code that moves
        // it must call updateSingleAabb.
        e->object->setActivationState(ISLAND_SLEEPING);
        // With no mask the volume forms no pairs during the step. DetectTriggers finds its
        // overlaps with a contact test of its own, and rays still find it in the broadphase.
        if (e->trigger) group = kTriggerFilter, mask = 0;
    }
    dynamics.addCollisionObject(e->object.get(), group, mask);
    ++objectCount;
    if (e->trigger) triggers.push_back(e.get());
    return e;
}

// Makes one compound body from the solid colliders of an object with a Rigidbody, and a separate
// Bullet object for each other collider. The pose and scale it records are what SyncAll compares
// with later.
void PhysicsSystem::Impl::Build(PhysicsGroup& g) {
    g.dirty = false;
    if (g.built) return;
    const Transform& t = g.object->GetTransform();
    g.position = t.GetPosition();
    g.rotation = t.GetRotation();
    g.scale = t.GetLossyScale();
    g.built = true;

    Rigidbody* rb = g.rigidbody;
    std::vector<Collider*> solid;
    for (Collider* c : g.colliders) {
        const bool character = dynamic_cast<CharacterController*>(c) != nullptr;
        // Triggers, characters and meshes stay out of the body even when the object has one. They
        // become standalone entries, which Place and WriteBack move along with the object.
        if (rb && !c->IsTrigger() && !character && c->GetShape().kind != ColliderShape::Kind::Mesh)
            solid.push_back(c);
        else if (auto entry = MakeEntry(g, *c))
            g.entries.push_back(std::move(entry));
    }
    if (!rb) return;
    // Drag turns into damping for this one step length, at the time of building.
    const float fixedDt = world.GetClock().GetFixedDeltaTime();
    g.dynamic = !rb->isKinematic_;
    // Without solid shapes there is nothing for Bullet to collide, so no Bullet body is made. If
    // it is dynamic, WriteBack moves it by hand.
    if (solid.empty()) {
        g.freeBody = g.dynamic;
        return;
    }

    // The centre of mass: the shapes' centres weighted by their volumes.
    std::vector<ColliderShape> shapes;
    Vec3 com{};
    float volume = 0;
    for (Collider* c : solid) {
        shapes.push_back(c->GetShape());
        // The small floor keeps the total above zero, so shapes without volume do not cause a
        // division by zero below.
        const float v = std::max(1e-6f, ShapeVolume(shapes.back(), g.scale));
        com += Scale(c->GetCenter(), g.scale) * v;
        volume += v;
    }
    // A shape of volume 1 at x = 0 and one of volume 3 at x = 2 give (0 + 6) / 4 = 1.5. A
    // kinematic body is not moved by forces, so its origin serves as the centre.
    g.com = g.dynamic ? com / volume : Vec3{};
    g.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(solid.size()));
    for (size_t n = 0; n < solid.size(); ++n) {
        std::unique_ptr<btTriangleMesh> unused;
        // Cannot be null, since only meshes give null and none of them is in the solid list. For
        // the same reason `unused` stays empty.
        auto shape = MakeShape(shapes[n], g.scale, unused);
        // Bullet takes a body's origin as its centre of mass, so each child is placed relative to
        // that and not to the object's origin.
        const Vec3 at = Scale(solid[n]->GetCenter(), g.scale) - g.com;
        g.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(at)), shape.get());
        g.childShapes.push_back(std::move(shape));
        g.children.push_back(solid[n]);
    }
    // A mass of 0 tells Bullet that forces do not move the body.
    const float mass = g.dynamic ? rb->mass_ : 0;
    btVector3 inertia(0, 0, 0);
    if (g.dynamic) g.compound->calculateLocalInertia(mass, inertia);
    // No motion state is given; Place and WriteBack move poses in and out directly.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, g.compound.get(), inertia);
    info.m_startWorldTransform =
        btTransform(ToBt(g.rotation), ToBt(g.position + g.rotation * g.com));
    info.m_linearDamping = DragToDamping(rb->drag_, fixedDt);
    info.m_angularDamping = DragToDamping(rb->angularDrag_, fixedDt);
    g.body = std::make_unique<btRigidBody>(info);
    g.body->setUserPointer(&g.bodyEntry);
    if (g.dynamic) {
        if (!rb->useGravity_) {
            // The flag must be set before the body is added, because addRigidBody gives the
            // world's gravity to each dynamic body without it.
            g.body->setFlags(g.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            g.body->setGravity(btVector3(0, 0, 0));
        }
        if (rb->freezeRotation_) g.body->setAngularFactor(0);
        // Dynamic bodies meet each other, static shapes and kinematic objects. Trigger volumes are
        // left out of the mask.
        dynamics.addRigidBody(g.body.get(), kDynamicFilter,
                              kDynamicFilter | kStaticFilter | kKinematicFilter);
        // Restores what Teardown saved or what a script set earlier, so a rebuild in mid-flight
        // does not stop the body.
        g.body->setLinearVelocity(ToBt(rb->velocity_));
        g.body->setAngularVelocity(ToBt(rb->freezeRotation_ ? Vec3{} : rb->angularVelocity_));
    } else {
        g.body->setCollisionFlags(g.body->getCollisionFlags() |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        g.body->setActivationState(DISABLE_DEACTIVATION);
        dynamics.addRigidBody(g.body.get(), kKinematicFilter, kDynamicFilter);
    }
    ++objectCount;
}

void PhysicsSystem::Impl::Place(PhysicsGroup& g) {
    if (g.body) {
        // The body's origin is the centre of mass, so the offset is turned with the object and
        // added. WriteBack undoes the same sum.
        const btTransform pose(ToBt(g.rotation), ToBt(g.position + g.rotation * g.com));
        g.body->setWorldTransform(pose);
        if (g.dynamic) {
            // A dynamic body moved by a script is teleported there.
            g.body->setInterpolationWorldTransform(pose);
            // A body that was asleep must wake, or it would hang at the new place without falling.
            g.body->activate(true);
        }
        // Boxes are not refreshed for inactive objects in the step, and a query before the next
        // step needs the new one in any case.
        dynamics.updateSingleAabb(g.body.get());
    }
    for (auto& e : g.entries) {
        e->object->setWorldTransform(EntryTransform(g, *e));
        dynamics.updateSingleAabb(e->object.get());
    }
}

PhysicsEntry* PhysicsSystem::Impl::FindEntry(PhysicsGroup& g, const Collider& c) {
    for (auto& e : g.entries)
        if (e->collider == &c) return e.get();
    return nullptr;
}

// A forgotten pair sends no exit event. If the colliders still overlap after the next step,
// DetectTriggers sees the pair as new and sends an enter event.
void PhysicsSystem::Impl::ForgetPairs(const Collider& c) {
    const ComponentId id = c.GetId();
    std::erase_if(overlaps, [&](const TriggerPair& p) { return p.trigger == id || p.other == id; });
}

void PhysicsSystem::Impl::Prepare() {
    // Building never dirties another group, so the list only shrinks here.
    std::vector<PhysicsGroup*> pending = std::move(dirty);
    // A moved-from vector has no promised content, so it is emptied explicitly before the list is
    // used again.
    dirty.clear();
    for (PhysicsGroup* g : pending) Build(*g);
}

void PhysicsSystem::Impl::SyncAll() {
    for (size_t n = 0; n < groups.size(); ++n) {
        PhysicsGroup& g = *groups[n];
        // A group that is not built has nothing to place, and Build reads the transform itself.
        if (!g.built) continue;
        const Transform& t = g.object->GetTransform();
        const Vec3 scale = t.GetLossyScale();
        if (scale != g.scale) {
            // Shapes are made at the object's scale; a new scale makes them anew.
            Teardown(g);
            Build(g);
            continue;
        }
        const Vec3 position = t.GetPosition();
        const Quat rotation = t.GetRotation();
        // The comparison is exact. It works because WriteBack stores what the transform returns,
        // so a body that a script did not touch is not teleported and woken.
        if (position == g.position && rotation == g.rotation) continue;
        g.position = position;
        g.rotation = rotation;
        Place(g);
    }
}

// Changed groups are built for each query, but transforms are read once a frame. A move after the
// frame's first query therefore needs SyncTransforms to be seen.
void PhysicsSystem::Impl::PrepareQuery() {
    Prepare();
    const int64_t frame = world.GetClock().GetFrameCount();
    if (frame != syncedFrame) {
        SyncAll();
        syncedFrame = frame;
    }
}

// Carries the result of the step to the transforms of dynamic bodies. Kinematic and static objects
// are driven by their transforms and are skipped, and so are sleeping bodies, which have not
// moved.
void PhysicsSystem::Impl::WriteBack(float dt) {
    for (auto& owned : groups) {
        PhysicsGroup& g = *owned;
        if (!g.dynamic || g.object->IsDestroyed()) continue;
        Transform& t = g.object->GetTransform();
        if (g.freeBody) {
            Rigidbody& rb = *g.rigidbody;
            // Velocity changes before position does, and drag acts on the sum. Starting at rest
            // with gravity -9.81, no drag and dt 0.02, the speed becomes -0.1962 and the object
            // moves by -0.003924.
            if (rb.useGravity_) rb.velocity_ += gravity * dt;
            rb.velocity_ += g.pendingForce;
            g.pendingForce = {};
            rb.velocity_ /= 1.0f + rb.drag_ * dt;
            t.SetPosition(t.GetPosition() + rb.velocity_ * dt);
        } else if (g.body && g.body->isActive()) {
            const btTransform& pose = g.body->getWorldTransform();
            const Quat rotation = FromBt(pose.getRotation());
            // Bullet gives the pose of the centre of mass; taking off the turned offset gives the
            // object's origin.
            t.SetPosition(FromBt(pose.getOrigin()) - rotation * g.com);
            t.SetRotation(rotation);
        } else {
            continue;
        }
        // What the transform reads back, so that the next sync sees no script move.
        g.position = t.GetPosition();
        g.rotation = t.GetRotation();
        // Triggers, meshes and characters on the object are not part of the body. They have to
        // follow here, before DetectTriggers looks at them.
        for (auto& e : g.entries) {
            e->object->setWorldTransform(EntryTransform(g, *e));
            dynamics.updateSingleAabb(e->object.get());
        }
    }
}

// Collects the pairs that overlap now and compares them with the last step's list: a pair only in
// the old list is an exit, one only in the new list an enter. From {AB, AC} to {AC, AD}, B gets an
// exit, D an enter and AC stays silent.
void PhysicsSystem::Impl::DetectTriggers(std::vector<TriggerEvent>& events) {
    std::vector<TriggerPair> now;
    for (PhysicsEntry* volume : triggers) {
        if (volume->collider->IsDestroyed()) continue;
        TriggerCallback callback(*volume);
        dynamics.contactTest(volume->object.get(), callback);
        for (Collider* other : callback.found) {
            TriggerPair pair{volume->collider->GetId(), other->GetId()};
            // Two volumes that meet are one pair, whichever found the other.
            if (other->IsTrigger() && Key(pair.other) < Key(pair.trigger))
                std::swap(pair.trigger, pair.other);
            now.push_back(pair);
        }
    }
    // set_difference needs both lists sorted. The sort also brings together the copies made when
    // two volumes find each other, so unique can remove them.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    std::vector<TriggerPair> changed;
    std::set_difference(overlaps.begin(), overlaps.end(), now.begin(), now.end(),
                        std::back_inserter(changed));
    // Exits are queued ahead of enters, so an object that passes from one volume to the next
    // leaves the first before it enters the second.
    for (const TriggerPair& p : changed) events.push_back({false, p.trigger, p.other});
    changed.clear();
    std::set_difference(now.begin(), now.end(), overlaps.begin(), overlaps.end(),
                        std::back_inserter(changed));
    for (const TriggerPair& p : changed) events.push_back({true, p.trigger, p.other});
    // The new list is stored before any callback runs. A collider that a callback removes is thus
    // forgotten from the current pairs and not from outdated ones.
    overlaps = std::move(now);
}

// Each event goes to both objects, each told about the other's collider. Callbacks can destroy or
// disable anything, so ids are kept and resolved again before each call instead of holding
// pointers.
void PhysicsSystem::Impl::Deliver(const std::vector<TriggerEvent>& events) {
    std::vector<ComponentId> receivers;
    for (const TriggerEvent& event : events) {
        for (int side = 0; side < 2; ++side) {
            const ComponentId selfId = side == 0 ? event.trigger : event.other;
            const ComponentId argId = side == 0 ? event.other : event.trigger;
            auto* self = static_cast<Collider*>(vk::detail::ResolveComponent(selfId));
            auto* arg = static_cast<Collider*>(vk::detail::ResolveComponent(argId));
            // Gone, or out of the world since the step (an earlier callback): no more events.
            if (!self || !arg || !self->IsInPhysicsWorld() || !arg->IsInPhysicsWorld()) break;
            receivers.clear();
            // A callback may add or remove components, which would upset a loop over the live
            // list, so the ids are copied first.
            for (const auto& c : self->GetGameObject().GetAllComponents())
                receivers.push_back(c->GetId());
            for (ComponentId id : receivers) {
                Component* c = vk::detail::ResolveComponent(id);
                // Skips components that an earlier callback destroyed or disabled, and goes on to
                // the others.
                if (!c || !c->IsActiveAndEnabled()) continue;
                // Either collider may have gone in the last callback.
                auto* still = static_cast<Collider*>(vk::detail::ResolveComponent(selfId));
                auto* other = static_cast<Collider*>(vk::detail::ResolveComponent(argId));
                if (!still || !other || !still->IsInPhysicsWorld() || !other->IsInPhysicsWorld())
                    break;
                if (event.enter)
                    c->OnTriggerEnter(*other);
                else
                    c->OnTriggerExit(*other);
            }
        }
    }
}

// ---- PhysicsSystem ----

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}

PhysicsSystem::~PhysicsSystem() {
    // Components that outlive the system (none in a world, which frees its
    // objects first) must not call back into it.
    for (auto& g : impl_->groups) {
        for (Collider* c : g->colliders) c->group_ = nullptr;
        if (g->rigidbody) g->rigidbody->group_ = nullptr;
    }
}

// Prepare comes before SyncAll because groups still waiting to be built are not synced. Writing
// back comes before detection, so that trigger volumes on moving bodies are tested at their new
// place.
void PhysicsSystem::FixedStep(World& /*world*/, float dt) {
    Impl& m = *impl_;
    m.Prepare();
    m.SyncAll();
    // With no substeps allowed, Bullet advances by exactly dt in one step and carries no remainder
    // over to the next call.
    m.dynamics.stepSimulation(dt, 0, dt);
    m.WriteBack(dt);
    std::vector<TriggerEvent> events;
    m.DetectTriggers(events);
    m.Deliver(events);
    // Update may move things after this step; the frame's first query reads them.
    m.syncedFrame = -1;
}

bool PhysicsSystem::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance,
                            LayerMask layerMask, QueryTriggers triggers) {
    const float length = Length(direction);
    // Written as negated comparisons so that NaN fails too, since a NaN is not greater than
    // anything. A direction that is too short or infinite cannot be made unit length.
    if (!(length > 1e-6f) || !(maxDistance > 0) || !std::isfinite(length)) return false;
    impl_->PrepareQuery();
    const Vec3 unit = direction / length;
    // The cap keeps an infinite maxDistance from putting the end of the ray at infinity.
    const float distance = std::min(maxDistance, Physics::kMaxDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * distance);
    RayQuery query(from, to, layerMask, triggers);
    impl_->broadphase.rayTest(from, to, query);
    if (!query.collider) return false;
    if (hit) {
        // The fraction is of the whole ray: 0.2 of a 50 m ray is a distance of 10 m. On a miss
        // this is not reached and hit stays as it was.
        hit->distance = query.fraction * distance;
        hit->point = origin + unit * hit->distance;
        hit->normal = Normalize(FromBt(query.normal));
        hit->collider = query.collider;
        hit->object = &query.collider->GetGameObject();
    }
    return true;
}

Vec3 PhysicsSystem::GetGravity() const {
    return impl_->gravity;
}

// The copy kept in Impl moves free bodies in WriteBack, as they have no Bullet body that could
// receive gravity.
void PhysicsSystem::SetGravity(Vec3 gravity) {
    impl_->gravity = gravity;
    impl_->dynamics.setGravity(ToBt(gravity));
    for (auto& g : impl_->groups)
        if (g->body && g->dynamic) g->body->activate(true);
}

// Marking the frame as synced spares its later queries another pass over the groups.
void PhysicsSystem::SyncTransforms() {
    impl_->Prepare();
    impl_->SyncAll();
    impl_->syncedFrame = impl_->world.GetClock().GetFrameCount();
}

// Counts Bullet objects as built: one for a compound body and one for each standalone collider.
// Free bodies and groups waiting to be built add nothing.
int PhysicsSystem::GetObjectCount() const {
    return impl_->objectCount;
}

// The whole group is torn down, because a new solid collider changes the compound, the centre of
// mass and the inertia. The Bullet side appears at the next Prepare.
void PhysicsSystem::AddCollider(Collider& c) {
    PhysicsGroup& g = impl_->GroupOf(c.GetGameObject());
    g.colliders.push_back(&c);
    c.group_ = &g;
    impl_->Teardown(g);
    impl_->MarkDirty(g);
}

// Clearing group_ first makes a second call harmless, such as the destructor's after OnDisable.
void PhysicsSystem::RemoveCollider(Collider& c) {
    PhysicsGroup* g = c.group_;
    if (!g) return;
    c.group_ = nullptr;
    std::erase(g->colliders, &c);
    impl_->ForgetPairs(c);
    // The last component takes the group with it. The pointer is dead after EraseGroup, hence the
    // return.
    if (g->colliders.empty() && !g->rigidbody) {
        impl_->EraseGroup(*g);
        return;
    }
    impl_->Teardown(*g);
    impl_->MarkDirty(*g);
}

void PhysicsSystem::ShapeChanged(Collider& c) {
    if (!c.group_) return;
    // A collider that turns into a trigger (or back) starts its overlaps afresh.
    impl_->ForgetPairs(c);
    impl_->Teardown(*c.group_);
    impl_->MarkDirty(*c.group_);
}

// An object has one body at most. The refused one keeps a null group_, so its velocities stay in
// the component and forces on it do nothing.
void PhysicsSystem::AddRigidbody(Rigidbody& body) {
    PhysicsGroup& g = impl_->GroupOf(body.GetGameObject());
    if (g.rigidbody && g.rigidbody != &body) {
        Log::Error("physics",
                   "a second Rigidbody on " + body.GetGameObject().GetPath() + " is ignored");
        return;
    }
    g.rigidbody = &body;
    body.group_ = &g;
    impl_->Teardown(g);
    impl_->MarkDirty(g);
}

void PhysicsSystem::RemoveRigidbody(Rigidbody& body) {
    PhysicsGroup* g = body.group_;
    if (!g) return;
    // Must come while the group still names the body, because Teardown writes the velocities back
    // into it.
    impl_->Teardown(*g);
    body.group_ = nullptr;
    g->rigidbody = nullptr;
    if (g->colliders.empty()) {
        impl_->EraseGroup(*g);
        return;
    }
    // The colliders that remain are built again as static objects.
    impl_->MarkDirty(*g);
}

void PhysicsSystem::BodyChanged(Rigidbody& body) {
    if (!body.group_) return;
    impl_->Teardown(*body.group_);
    impl_->MarkDirty(*body.group_);
}

// While a dynamic Bullet body exists, it has the current value. Otherwise the component does: not
// built yet, kinematic, or free.
Vec3 PhysicsSystem::GetVelocity(const Rigidbody& body, bool angular) const {
    const PhysicsGroup* g = body.group_;
    if (g && g->body && g->dynamic)
        return FromBt(angular ? g->body->getAngularVelocity() : g->body->getLinearVelocity());
    return angular ? body.angularVelocity_ : body.velocity_;
}

void PhysicsSystem::SetVelocity(Rigidbody& body, Vec3 velocity, bool angular) {
    if (body.isKinematic_) return;
    (angular ? body.angularVelocity_ : body.velocity_) = velocity;
    PhysicsGroup* g = body.group_;
    if (!g || !g->body || !g->dynamic) return;
    if (angular)
        g->body->setAngularVelocity(ToBt(body.freezeRotation_ ? Vec3{} : velocity));
    else
        g->body->setLinearVelocity(ToBt(velocity));
    // Bullet does not move a sleeping body, so a new velocity would have no effect until something
    // else woke it.
    g->body->activate(true);
}

// Builds waiting groups first, because `dynamic` is false until then and a force given right after
// a change would be lost.
void PhysicsSystem::AddForce(Rigidbody& body, Vec3 force, ForceMode m) {
    impl_->Prepare();
    PhysicsGroup* g = body.group_;
    if (!g || !g->dynamic) return;
    const float dt = impl_->world.GetClock().GetFixedDeltaTime();
    // A force of 10 on mass 2 with dt 0.02 adds 10 * 0.02 / 2 = 0.1 to the next step's velocity.
    // Impulse and VelocityChange act on the velocity at once.
    if (g->freeBody) {
        // A free body has no solver: forces act as the impulse of one step.
        if (m == ForceMode::Force) g->pendingForce += force * (dt / body.mass_);
        if (m == ForceMode::Acceleration) g->pendingForce += force * dt;
        if (m == ForceMode::Impulse) body.velocity_ += force / body.mass_;
        if (m == ForceMode::VelocityChange) body.velocity_ += force;
        return;
    }
    // A group that is dynamic and not free has a Bullet body after Prepare, so no null test is
    // needed here.
    btRigidBody& b = *g->body;
    if (m == ForceMode::Force) b.applyCentralForce(ToBt(force));
    if (m == ForceMode::Acceleration) b.applyCentralForce(ToBt(force * body.mass_));
    if (m == ForceMode::Impulse) b.applyCentralImpulse(ToBt(force));
    if (m == ForceMode::VelocityChange) b.setLinearVelocity(b.getLinearVelocity() + ToBt(force));
    b.activate(true);
}

// Kinematic, free and unbuilt bodies report false, as the sleep state belongs to a dynamic Bullet
// body.
bool PhysicsSystem::IsSleeping(const Rigidbody& body) const {
    const PhysicsGroup* g = body.group_;
    return g && g->body && g->dynamic && g->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsSystem::WakeUp(Rigidbody& body) {
    PhysicsGroup* g = body.group_;
    if (g && g->body && g->dynamic) g->body->activate(true);
}

// ---- Physics ----

bool Physics::Raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance,
                      LayerMask layerMask, QueryTriggers triggers) {
    // The null tells the system that just the yes or no is wanted.
    return world.GetSystem<PhysicsSystem>().Raycast(origin, direction, nullptr, maxDistance,
                                                    layerMask, triggers);
}

bool Physics::Raycast(World& world, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggers triggers) {
    // Cleared before the query, so that after a miss the caller finds null pointers and not the
    // previous hit.
    hit = {};
    return world.GetSystem<PhysicsSystem>().Raycast(origin, direction, &hit, maxDistance, layerMask,
                                                    triggers);
}

Vec3 Physics::GetGravity(World& world) {
    return world.GetSystem<PhysicsSystem>().GetGravity();
}

void Physics::SetGravity(World& world, Vec3 gravity) {
    world.GetSystem<PhysicsSystem>().SetGravity(gravity);
}

void Physics::SyncTransforms(World& world) {
    world.GetSystem<PhysicsSystem>().SyncTransforms();
}

}  // namespace vk
