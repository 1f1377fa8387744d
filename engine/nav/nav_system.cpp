#include "engine/nav/nav_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/quaternion.h"
#include "engine/nav/detour.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace vk {
namespace {

constexpr int kMaxAgents = 64;
constexpr int kMaxPath = 256;
constexpr int kMaxPathNodes = 2048;
// The avoidance settings agents use (Detour's demo "good" level).
constexpr unsigned char kAvoidanceType = 2;
// An agent within this of its destination has arrived.
constexpr float kArrival = 0.05f;
// How far from a point the mesh is searched for the point nearest it.
constexpr float kProjectAcross = 2, kProjectUp = 4;
constexpr unsigned short kWalkFlag = 1;

struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, NavMeshDeleter>;

// What the nearest modifier up the hierarchy says of an object's colliders, if any.
const NavMeshModifier* ModifierFor(const GameObject& object) {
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

// A box standing upright (turned about y only). Its voxel columns are filled
// directly, which is many times faster than rasterising its triangles and
// is what level geometry mostly is.
struct Column {
    float x, z;          // the centre
    float ax, az;        // the box's own x axis, in the ground plane
    float halfX, halfZ;  // along its own x and z axes
    float bottom, top;
    unsigned char area;  // of the top face
};

bool UprightBox(const Collider& c, Column& out) {
    const ColliderShape shape = c.GetShape();
    if (shape.kind != ColliderShape::Kind::Box) return false;
    const Transform& t = c.GetTransform();
    const Quat q = t.GetRotation();
    if ((q * kVec3Up).y < 1 - 1e-5f) return false;
    const Vec3 scale = t.GetLossyScale();
    const Vec3 size = Scale(shape.size, scale);
    const Vec3 centre = t.GetPosition() + q * Scale(c.GetCenter(), scale);
    const Vec3 axis = q * kVec3Right;
    out.x = centre.x;
    out.z = centre.z;
    out.ax = axis.x;
    out.az = axis.z;
    out.halfX = std::fabs(size.x) * 0.5f;
    out.halfZ = std::fabs(size.z) * 0.5f;
    out.bottom = centre.y - std::fabs(size.y) * 0.5f;
    out.top = centre.y + std::fabs(size.y) * 0.5f;
    return out.halfX > 0 && out.halfZ > 0;
}

// Every voxel column the box's footprint covers with some area, as Recast's
// rasteriser would take them.
void FillColumns(rcContext& ctx, rcHeightfield& hf, const Column& b, int mergeThreshold) {
    // The box's z axis is its x axis turned a quarter about y.
    const float bx = -b.az, bz = b.ax;
    const float extentX = std::fabs(b.ax) * b.halfX + std::fabs(bx) * b.halfZ;
    const float extentZ = std::fabs(b.az) * b.halfX + std::fabs(bz) * b.halfZ;
    const float ics = 1 / hf.cs, ich = 1 / hf.ch;
    const int x0 = std::max(0, static_cast<int>(std::floor((b.x - extentX - hf.bmin[0]) * ics)));
    const int x1 =
        std::min(hf.width - 1, static_cast<int>(std::floor((b.x + extentX - hf.bmin[0]) * ics)));
    const int z0 = std::max(0, static_cast<int>(std::floor((b.z - extentZ - hf.bmin[2]) * ics)));
    const int z1 =
        std::min(hf.height - 1, static_cast<int>(std::floor((b.z + extentZ - hf.bmin[2]) * ics)));
    const int low =
        Clamp(static_cast<int>(std::floor((b.bottom - hf.bmin[1]) * ich)), 0, RC_SPAN_MAX_HEIGHT);
    const int high =
        Clamp(static_cast<int>(std::ceil((b.top - hf.bmin[1]) * ich)), low + 1, RC_SPAN_MAX_HEIGHT);
    const float half = hf.cs * 0.5f;
    // A cell's half width seen along each of the box's axes.
    const float reachX = half * (std::fabs(b.ax) + std::fabs(b.az));
    const float reachZ = half * (std::fabs(bx) + std::fabs(bz));
    for (int z = z0; z <= z1; ++z) {
        const float cz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * hf.cs - b.z;
        if (std::fabs(cz) >= extentZ + half) continue;
        for (int x = x0; x <= x1; ++x) {
            const float cx = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * hf.cs - b.x;
            if (std::fabs(cx) >= extentX + half) continue;
            if (std::fabs(cx * b.ax + cz * b.az) >= b.halfX + reachX) continue;
            if (std::fabs(cx * bx + cz * bz) >= b.halfZ + reachZ) continue;
            rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(low),
                      static_cast<unsigned short>(high), b.area, mergeThreshold);
        }
    }
}

void ZeroVelocity(dtCrowdAgent& agent) {
    for (float* v : {agent.vel, agent.dvel, agent.nvel}) v[0] = v[1] = v[2] = 0;
}

}  // namespace

struct NavSystem::Impl {
    explicit Impl(World& w) : world(w) {}

    // Builds the mesh when one is due (a query, or the frame's update).
    void EnsureBuilt() {
        if (buildDue && !surfaces.empty()) Build(*surfaces.front());
    }
    bool Build(NavMeshSurface& surface);
    void DropMesh();
    void Place(NavMeshAgent& agent);
    void Unplace(NavMeshAgent& agent);
    bool Project(Vec3 point, dtPolyRef& ref, Vec3& nearest) const;
    void RequestTarget(NavMeshAgent& agent);
    dtCrowdAgentParams ParamsFor(const NavMeshAgent& agent) const;
    void Update(float dt);
    float Remaining(const dtCrowdAgent& agent, Vec3 destination) const;

    World& world;
    std::vector<NavMeshSurface*> surfaces;
    std::vector<NavMeshAgent*> agents;
    bool buildDue = false;
    Owned<dtNavMesh> nav;
    Owned<dtNavMeshQuery> query;
    Owned<dtCrowd> crowd;
    dtQueryFilter filter;
    int polygons = 0;
};

bool NavSystem::Impl::Build(NavMeshSurface& surface) {
    buildDue = false;
    DropMesh();

    // The static colliders, as triangles marked walkable or not.
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    std::vector<unsigned char> areas;
    std::vector<Column> columns;
    const LayerMask layerMask = surface.layers;
    const LayerMask obstacleMask = surface.obstacleLayers;
    const float minUp = std::cos(Clamp(surface.agentSlope, 0.0f, 89.9f) * kDeg2Rad);
    for (Collider* c : world.FindObjectsOfType<Collider>()) {
        if (!c->IsEnabled() || c->IsDestroyed() || c->IsTrigger() ||
            dynamic_cast<CharacterController*>(c))
            continue;
        const GameObject& object = c->GetGameObject();
        if (HasEnabledRigidbody(object)) continue;
        NavMeshModifierMode mode;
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
            column.area = mode == NavMeshModifierMode::Walkable ? RC_WALKABLE_AREA : RC_NULL_AREA;
            columns.push_back(column);
            continue;
        }
        const size_t firstIndex = indices.size();
        c->AppendWorldTriangles(vertices, indices);
        for (size_t n = firstIndex; n + 2 < indices.size(); n += 3) {
            const Vec3 a = vertices[static_cast<size_t>(indices[n])];
            const Vec3 normal = Normalize(Cross(vertices[static_cast<size_t>(indices[n + 1])] - a,
                                                vertices[static_cast<size_t>(indices[n + 2])] - a));
            const bool ground = mode == NavMeshModifierMode::Walkable && normal.y > minUp;
            areas.push_back(ground ? RC_WALKABLE_AREA : RC_NULL_AREA);
        }
    }
    const bool ground = std::find(areas.begin(), areas.end(), RC_WALKABLE_AREA) != areas.end() ||
                        std::any_of(columns.begin(), columns.end(),
                                    [](const Column& b) { return b.area == RC_WALKABLE_AREA; });
    if (!ground) {
        Log::Error("nav",
                   "NavMeshSurface on " + surface.GetGameObject().GetPath() +
                       ": no walkable ground among the static colliders; no navigation mesh");
        return false;
    }

    rcConfig cfg{};
    // Half the agent's radius: walls keep it off by exactly two voxels.
    // A scene may set anything here; keep every value where Recast's integer
    // grid stays sane (cells of 1 cm to 10 m, at most 255 voxels an agent).
    auto sane = [](float value, float low, float high, float fallback) {
        return std::isfinite(value) && value > 0 ? Clamp(value, low, high) : fallback;
    };
    auto voxels = [](float length, float cell, bool up) {
        const double n = up ? std::ceil(length / cell) : std::floor(length / cell);
        return static_cast<int>(std::isfinite(n) ? std::clamp(n, 0.0, 255.0) : 0.0);
    };
    cfg.cs =
        sane(surface.cellSize, 0.01f, 10.0f, sane(surface.agentRadius / 2, 0.01f, 10.0f, 0.25f));
    cfg.ch = sane(surface.cellHeight, 0.01f, 10.0f, cfg.cs * 0.5f);
    cfg.walkableSlopeAngle =
        std::isfinite(surface.agentSlope) ? Clamp(surface.agentSlope, 0.0f, 89.9f) : 45.0f;
    cfg.walkableHeight = std::max(3, voxels(surface.agentHeight, cfg.ch, true));
    cfg.walkableClimb = voxels(surface.agentClimb, cfg.ch, false);
    cfg.walkableRadius = voxels(surface.agentRadius, cfg.cs, true);
    cfg.maxEdgeLen = static_cast<int>(std::min(12.0f / cfg.cs, 10000.0f));
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    const int vertexCount = static_cast<int>(vertices.size());
    const int triangleCount = static_cast<int>(areas.size());
    const float* flat = vertices.empty() ? nullptr : &vertices[0].x;
    // The bounds of the triangles and of the boxes' corners.
    Vec3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
    for (Vec3 v : vertices) low = Min(low, v), high = Max(high, v);
    for (const Column& b : columns) {
        const float bx = -b.az, bz = b.ax;
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const Vec3 corner{b.x + sx * b.halfX * b.ax + sz * b.halfZ * bx, 0,
                                  b.z + sx * b.halfX * b.az + sz * b.halfZ * bz};
                low = Min(low, Vec3{corner.x, b.bottom, corner.z});
                high = Max(high, Vec3{corner.x, b.top, corner.z});
            }
    }
    rcVcopy(cfg.bmin, &low.x);
    rcVcopy(cfg.bmax, &high.x);
    // The grid must have cells and stay small enough to build in moments:
    // 2048 x 2048 cells is a 500 m level at 25 cm, far beyond any of the game's.
    const double columnsX = (static_cast<double>(high.x) - low.x) / cfg.cs;
    const double columnsZ = (static_cast<double>(high.z) - low.z) / cfg.cs;
    if (!(columnsX >= 1 && columnsZ >= 1) || columnsX * columnsZ > 2048.0 * 2048.0) {
        Log::Error("nav", "NavMeshSurface on " + surface.GetGameObject().GetPath() +
                              ": the level is " + std::to_string(static_cast<long long>(columnsX)) +
                              " x " + std::to_string(static_cast<long long>(columnsZ)) +
                              " cells at this cell size; no navigation mesh");
        return false;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    auto fail = [&](const char* step) {
        Log::Error("nav", std::string("the navigation mesh could not be built: ") + step);
        return false;
    };
    Owned<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return fail("the voxel grid");
    if (triangleCount > 0 &&
        !rcRasterizeTriangles(&ctx, flat, vertexCount, indices.data(), areas.data(), triangleCount,
                              *solid, cfg.walkableClimb))
        return fail("rasterising the colliders");
    for (const Column& b : columns) FillColumns(ctx, *solid, b, cfg.walkableClimb);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("the compact voxel grid");
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return fail("keeping the agents' radius from walls");
    // Monotone partitioning: a few times faster than the watershed and good
    // enough for levels of boxes once paths are pulled straight.
    if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("the regions");
    Owned<rcContourSet> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("the contours");
    Owned<rcPolyMesh> mesh(rcAllocPolyMesh());
    if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh))
        return fail("the polygons");
    Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return fail("the height detail");
    if (mesh->npolys == 0) {
        Log::Error("nav",
                   "NavMeshSurface on " + surface.GetGameObject().GetPath() +
                       ": no ground is wide and tall enough for the agent; no navigation mesh");
        return false;
    }
    for (int n = 0; n < mesh->npolys; ++n)
        mesh->flags[n] = mesh->areas[n] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = mesh->verts;
    params.vertCount = mesh->nverts;
    params.polys = mesh->polys;
    params.polyAreas = mesh->areas;
    params.polyFlags = mesh->flags;
    params.polyCount = mesh->npolys;
    params.nvp = mesh->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = surface.agentHeight;
    params.walkableRadius = surface.agentRadius;
    params.walkableClimb = surface.agentClimb;
    rcVcopy(params.bmin, mesh->bmin);
    rcVcopy(params.bmax, mesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
        return fail("the mesh data (too many polygons)");
    nav.reset(dtAllocNavMesh());
    if (!nav || dtStatusFailed(nav->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        nav.reset();
        return fail("the mesh");
    }
    query.reset(dtAllocNavMeshQuery());
    crowd.reset(dtAllocCrowd());
    float maxRadius = surface.agentRadius;
    for (const NavMeshAgent* a : agents) maxRadius = std::max(maxRadius, a->radius);
    if (!query || dtStatusFailed(query->init(nav.get(), kMaxPathNodes)) || !crowd ||
        !crowd->init(kMaxAgents, std::max(maxRadius, 0.5f), nav.get())) {
        DropMesh();
        return fail("the queries");
    }
    filter.setIncludeFlags(kWalkFlag);
    crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    // Detour's demo settings, from coarse to fine.
    const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int n = 0; n < 4; ++n) {
        dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
        avoid.velBias = 0.5f;
        avoid.adaptiveDivs = levels[n][0];
        avoid.adaptiveRings = levels[n][1];
        avoid.adaptiveDepth = levels[n][2];
        crowd->setObstacleAvoidanceParams(n, &avoid);
    }
    polygons = mesh->npolys;
    for (NavMeshAgent* a : agents) Place(*a);
    return true;
}

void NavSystem::Impl::DropMesh() {
    for (NavMeshAgent* a : agents) a->crowdIndex_ = -1;
    crowd.reset();
    query.reset();
    nav.reset();
    polygons = 0;
}

bool NavSystem::Impl::Project(Vec3 point, dtPolyRef& ref, Vec3& nearest) const {
    ref = 0;
    if (!query) return false;
    const float extents[3] = {kProjectAcross, kProjectUp, kProjectAcross};
    float out[3];
    if (dtStatusFailed(query->findNearestPoly(&point.x, extents, &filter, &ref, out)) || !ref)
        return false;
    nearest = {out[0], out[1], out[2]};
    return true;
}

dtCrowdAgentParams NavSystem::Impl::ParamsFor(const NavMeshAgent& agent) const {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = std::max(agent.radius, 0.01f);
    p.height = std::max(agent.height, 0.01f);
    p.maxAcceleration = std::max(agent.acceleration, 0.0f);
    p.maxSpeed = std::max(agent.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = kAvoidanceType;
    p.separationWeight = 2;
    return p;
}

void NavSystem::Impl::Place(NavMeshAgent& agent) {
    if (!crowd || agent.crowdIndex_ >= 0) return;
    Transform& t = agent.GetTransform();
    const Vec3 feet = t.GetPosition() - Vec3{0, agent.baseOffset, 0};
    const dtCrowdAgentParams params = ParamsFor(agent);
    const int index = crowd->addAgent(&feet.x, &params);
    if (index < 0) {
        Log::Error("nav", "NavMeshAgent on " + agent.GetGameObject().GetPath() + ": more than " +
                              std::to_string(kMaxAgents) + " agents; this one does not move");
        return;
    }
    agent.crowdIndex_ = index;
    const dtCrowdAgent* a = crowd->getAgent(index);
    if (a->state == DT_CROWDAGENT_STATE_INVALID) {
        Log::Error("nav", "NavMeshAgent on " + agent.GetGameObject().GetPath() +
                              " is not near the navigation mesh; it does not move");
        agent.placed_ = t.GetPosition();
        return;
    }
    // On the mesh from the start, as Unity's agents snap to it.
    t.SetPosition(Vec3{a->npos[0], a->npos[1], a->npos[2]} + Vec3{0, agent.baseOffset, 0});
    agent.placed_ = t.GetPosition();
    if (agent.hasDestination_ && !agent.arrived_) RequestTarget(agent);
}

void NavSystem::Impl::Unplace(NavMeshAgent& agent) {
    if (crowd && agent.crowdIndex_ >= 0) crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
}

void NavSystem::Impl::RequestTarget(NavMeshAgent& agent) {
    if (!crowd || agent.crowdIndex_ < 0 || agent.stopped_) return;
    dtPolyRef ref;
    Vec3 nearest;
    if (!Project(agent.destination_, ref, nearest)) {
        agent.hasDestination_ = false;
        return;
    }
    agent.destination_ = nearest;
    crowd->requestMoveTarget(agent.crowdIndex_, ref, &nearest.x);
    const dtCrowdAgent* a = crowd->getAgent(agent.crowdIndex_);
    agent.remaining_ = Distance(Vec3{a->npos[0], a->npos[1], a->npos[2]}, nearest);
}

float NavSystem::Impl::Remaining(const dtCrowdAgent& a, Vec3 destination) const {
    Vec3 at{a.npos[0], a.npos[1], a.npos[2]};
    float total = 0;
    for (int n = 0; n < a.ncorners; ++n) {
        const Vec3 corner{a.cornerVerts[n * 3], a.cornerVerts[n * 3 + 1], a.cornerVerts[n * 3 + 2]};
        total += Distance(at, corner);
        at = corner;
    }
    // Only the next few corners are known; the rest is taken as a straight line.
    if (a.ncorners == 0 || !(a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END))
        total += Distance(at, destination);
    return total;
}

void NavSystem::Impl::Update(float dt) {
    // A script that moved an agent's transform put the agent there.
    for (NavMeshAgent* agent : agents) {
        if (agent->crowdIndex_ < 0) continue;
        const Vec3 now = agent->GetTransform().GetPosition();
        if (LengthSquared(now - agent->placed_) > 1e-6f) {
            Unplace(*agent);
            Place(*agent);
            continue;
        }
        const dtCrowdAgentParams wanted = ParamsFor(*agent);
        const dtCrowdAgentParams& current = crowd->getAgent(agent->crowdIndex_)->params;
        if (wanted.maxSpeed != current.maxSpeed ||
            wanted.maxAcceleration != current.maxAcceleration || wanted.radius != current.radius ||
            wanted.height != current.height)
            crowd->updateAgentParameters(agent->crowdIndex_, &wanted);
    }
    crowd->update(dt, nullptr);
    for (NavMeshAgent* agent : agents) {
        if (agent->crowdIndex_ < 0) continue;
        dtCrowdAgent& a = *crowd->getEditableAgent(agent->crowdIndex_);
        if (!a.active || a.state == DT_CROWDAGENT_STATE_INVALID) continue;
        Transform& t = agent->GetTransform();
        t.SetPosition(Vec3{a.npos[0], a.npos[1], a.npos[2]} + Vec3{0, agent->baseOffset, 0});
        agent->placed_ = t.GetPosition();
        const Vec3 flat{a.vel[0], 0, a.vel[2]};
        if (agent->updateRotation && LengthSquared(flat) > 1e-4f)
            t.SetRotation(
                RotateTowards(t.GetRotation(), LookRotation(flat), agent->angularSpeed * dt));
        if (!agent->hasDestination_ || agent->arrived_ || agent->stopped_) continue;
        if (a.targetState == DT_CROWDAGENT_TARGET_FAILED) {
            agent->hasDestination_ = false;
            agent->remaining_ = 0;
            continue;
        }
        if (a.targetState != DT_CROWDAGENT_TARGET_VALID) continue;
        agent->remaining_ = Remaining(a, agent->destination_);
        const bool atEnd = a.ncorners == 0 || (a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END);
        if (atEnd && agent->remaining_ <= std::max(agent->stoppingDistance, kArrival)) {
            agent->arrived_ = true;
            agent->remaining_ = 0;
            crowd->resetMoveTarget(agent->crowdIndex_);
            ZeroVelocity(a);
        }
    }
}

// ---- NavSystem ----

NavSystem::NavSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}

NavSystem::~NavSystem() {
    // Components that outlive the system (none in a world, which frees its
    // objects first) must not call back into it.
    for (NavMeshAgent* a : impl_->agents) a->system_ = nullptr, a->crowdIndex_ = -1;
    for (NavMeshSurface* s : impl_->surfaces) s->system_ = nullptr;
}

void NavSystem::AfterUpdate(World& world) {
    impl_->EnsureBuilt();
    const float dt = world.GetClock().GetDeltaTime();
    // Scaled time: at time scale 0 the agents stand still.
    if (!impl_->crowd || dt <= 0) return;
    impl_->Update(dt);
}

bool NavSystem::Build(NavMeshSurface& surface) {
    if (impl_->surfaces.empty() || impl_->surfaces.front() != &surface) {
        Log::Error("nav", "BuildNavMesh on " + surface.GetGameObject().GetPath() +
                              ": it is not the world's active NavMeshSurface");
        return false;
    }
    return impl_->Build(surface);
}

bool NavSystem::HasNavMesh() const {
    return impl_->nav != nullptr;
}

bool NavSystem::SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance) {
    impl_->EnsureBuilt();
    if (!impl_->query || !(maxDistance >= 0)) return false;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float out[3];
    if (dtStatusFailed(
            impl_->query->findNearestPoly(&source.x, extents, &impl_->filter, &ref, out)) ||
        !ref)
        return false;
    const Vec3 nearest{out[0], out[1], out[2]};
    const float distance = Distance(source, nearest);
    if (distance > maxDistance) return false;
    hit.position = nearest;
    hit.distance = distance;
    return true;
}

bool NavSystem::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
    corners.clear();
    impl_->EnsureBuilt();
    dtPolyRef start, end;
    Vec3 a, b;
    if (!impl_->Project(from, start, a) || !impl_->Project(to, end, b)) return false;
    dtPolyRef path[kMaxPath];
    int count = 0;
    impl_->query->findPath(start, end, &a.x, &b.x, &impl_->filter, path, &count, kMaxPath);
    if (count == 0 || path[count - 1] != end) return false;
    float points[kMaxPath * 3];
    int pointCount = 0;
    impl_->query->findStraightPath(&a.x, &b.x, path, count, points, nullptr, nullptr, &pointCount,
                                   kMaxPath);
    for (int n = 0; n < pointCount; ++n)
        corners.push_back({points[n * 3], points[n * 3 + 1], points[n * 3 + 2]});
    return !corners.empty();
}

int NavSystem::GetPolygonCount() const {
    return impl_->polygons;
}

void NavSystem::AddSurface(NavMeshSurface& surface) {
    impl_->surfaces.push_back(&surface);
    if (impl_->surfaces.size() > 1) {
        Log::Error("nav", "a second NavMeshSurface (on " + surface.GetGameObject().GetPath() +
                              ") is ignored while the first is active");
        return;
    }
    impl_->buildDue = true;
}

void NavSystem::RemoveSurface(NavMeshSurface& surface) {
    const bool active = !impl_->surfaces.empty() && impl_->surfaces.front() == &surface;
    std::erase(impl_->surfaces, &surface);
    if (!active) return;
    impl_->DropMesh();
    impl_->buildDue = !impl_->surfaces.empty();
}

void NavSystem::AddAgent(NavMeshAgent& agent) {
    impl_->agents.push_back(&agent);
    impl_->Place(agent);
}

void NavSystem::RemoveAgent(NavMeshAgent& agent) {
    impl_->Unplace(agent);
    std::erase(impl_->agents, &agent);
}

bool NavSystem::SetDestination(NavMeshAgent& agent, Vec3 target) {
    impl_->EnsureBuilt();
    agent.arrived_ = false;
    if (!impl_->query) {
        // No mesh yet: kept until the agent is on one.
        agent.destination_ = target;
        agent.hasDestination_ = true;
        return true;
    }
    dtPolyRef ref;
    Vec3 nearest;
    if (!impl_->Project(target, ref, nearest)) return false;
    agent.destination_ = nearest;
    agent.hasDestination_ = true;
    impl_->RequestTarget(agent);
    return true;
}

void NavSystem::Stop(NavMeshAgent& agent, bool stopped) {
    if (!impl_->crowd || agent.crowdIndex_ < 0) return;
    if (stopped) {
        impl_->crowd->resetMoveTarget(agent.crowdIndex_);
        ZeroVelocity(*impl_->crowd->getEditableAgent(agent.crowdIndex_));
    } else if (agent.hasDestination_ && !agent.arrived_) {
        impl_->RequestTarget(agent);
    }
}

void NavSystem::ResetPath(NavMeshAgent& agent) {
    if (!impl_->crowd || agent.crowdIndex_ < 0) return;
    impl_->crowd->resetMoveTarget(agent.crowdIndex_);
    ZeroVelocity(*impl_->crowd->getEditableAgent(agent.crowdIndex_));
}

bool NavSystem::Warp(NavMeshAgent& agent, Vec3 position) {
    impl_->EnsureBuilt();
    agent.GetTransform().SetPosition(position);
    impl_->Unplace(agent);
    impl_->Place(agent);
    return IsOnNavMesh(agent);
}

float NavSystem::GetRemainingDistance(const NavMeshAgent& agent) const {
    return agent.remaining_;
}

bool NavSystem::IsPathPending(const NavMeshAgent& agent) const {
    if (!impl_->crowd || agent.crowdIndex_ < 0) return false;
    const unsigned char state = impl_->crowd->getAgent(agent.crowdIndex_)->targetState;
    return state == DT_CROWDAGENT_TARGET_REQUESTING ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

Vec3 NavSystem::GetVelocity(const NavMeshAgent& agent) const {
    if (!impl_->crowd || agent.crowdIndex_ < 0) return {};
    const float* v = impl_->crowd->getAgent(agent.crowdIndex_)->vel;
    return {v[0], v[1], v[2]};
}

bool NavSystem::IsOnNavMesh(const NavMeshAgent& agent) const {
    return impl_->crowd && agent.crowdIndex_ >= 0 &&
           impl_->crowd->getAgent(agent.crowdIndex_)->state != DT_CROWDAGENT_STATE_INVALID;
}

// ---- NavMesh ----

bool NavMesh::SamplePosition(World& world, Vec3 source, NavMeshHit& hit, float maxDistance) {
    return world.GetSystem<NavSystem>().SamplePosition(source, hit, maxDistance);
}

bool NavMesh::CalculatePath(World& world, Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
    return world.GetSystem<NavSystem>().CalculatePath(from, to, corners);
}

bool NavMesh::Exists(World& world) {
    NavSystem& system = world.GetSystem<NavSystem>();
    system.impl_->EnsureBuilt();
    return system.HasNavMesh();
}

}  // namespace vk
