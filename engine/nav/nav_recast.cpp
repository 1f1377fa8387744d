#include "engine/nav/nav_recast.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/mathf.h"

namespace vk::nav {
namespace {

// Recast's context, writing what Recast reports to our log. Its timers stay
// off: the build is timed by the benchmarks, not on every run.
class RecastLog : public rcContext {
public:
    RecastLog() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        const std::string text =
            "Recast: " + std::string(message, static_cast<size_t>(std::max(length, 0)));
        if (category == RC_LOG_ERROR || category == RC_LOG_WARNING)
            Log::Error("nav", text);
        else
            Log::Info("nav", text);
    }
};

// Every voxel column the box's footprint covers with some area, as Recast's
// rasteriser would take them.
void FillColumns(rcContext& ctx, rcHeightfield& hf, const Column& b, int mergeThreshold) {
    // The box's z axis is its x axis turned a quarter about y.
    const float bx = -b.az, bz = b.ax;
    const float extentX = std::fabs(b.ax) * b.halfX + std::fabs(bx) * b.halfZ;
    const float extentZ = std::fabs(b.az) * b.halfX + std::fabs(bz) * b.halfZ;
    const float ics = 1 / hf.cs, ich = 1 / hf.ch;
    // Clamped as floats before they become ints (a huge box is still a box);
    // a range past the grid's edge stays empty. Gather refused NaN.
    const int x0 = ToCell(std::floor((b.x - extentX - hf.bmin[0]) * ics), 0, hf.width);
    const int x1 = ToCell(std::floor((b.x + extentX - hf.bmin[0]) * ics), -1, hf.width - 1);
    const int z0 = ToCell(std::floor((b.z - extentZ - hf.bmin[2]) * ics), 0, hf.height);
    const int z1 = ToCell(std::floor((b.z + extentZ - hf.bmin[2]) * ics), -1, hf.height - 1);
    const int low = ToCell(std::floor((b.bottom - hf.bmin[1]) * ich), 0, RC_SPAN_MAX_HEIGHT);
    const int high = Clamp(ToCell(std::ceil((b.top - hf.bmin[1]) * ich), 0, RC_SPAN_MAX_HEIGHT),
                           low + 1, RC_SPAN_MAX_HEIGHT);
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

}  // namespace

bool BuildPolyMesh(const rcConfig& cfg, const Geometry& geometry, PolyMesh& out) {
    if (!geometry.bakedFile.empty()) {
        std::string why;
        if (ReadBakedPolyMesh(geometry.bakedFile, HashBuildInput(cfg, geometry), out, why)) {
            Log::Info("nav", "the navigation mesh baked in " + geometry.bakedFile);
            return true;
        }
        Log::Info("nav", geometry.bakedFile + ": " + why + "; the mesh is built from the scene");
    }
    RecastLog ctx;
    auto fail = [](const char* step) {
        Log::Error("nav", std::string("the navigation mesh could not be built: ") + step);
        return false;
    };
    const int vertexCount = static_cast<int>(geometry.vertices.size());
    const int triangleCount = static_cast<int>(geometry.areas.size());
    const float* flat = geometry.vertices.empty() ? nullptr : &geometry.vertices[0].x;
    Owned<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return fail("the voxel grid");
    if (triangleCount > 0 &&
        !rcRasterizeTriangles(&ctx, flat, vertexCount, geometry.indices.data(),
                              geometry.areas.data(), triangleCount, *solid, cfg.walkableClimb))
        return fail("rasterising the colliders");
    for (const Column& b : geometry.columns) FillColumns(ctx, *solid, b, cfg.walkableClimb);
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
    out.mesh.reset(rcAllocPolyMesh());
    rcPolyMesh* mesh = out.mesh.get();
    if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh))
        return fail("the polygons");
    out.detail.reset(rcAllocPolyMeshDetail());
    rcPolyMeshDetail* detail = out.detail.get();
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return fail("the height detail");
    return true;
}

}  // namespace vk::nav
