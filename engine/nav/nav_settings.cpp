#include "engine/nav/nav_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/nav/nav_mesh_surface.h"

namespace vk::nav {

bool MakeConfig(const NavMeshSurface& surface, const Geometry& geometry, rcConfig& cfg) {
    cfg = rcConfig{};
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
    Vec3 low, high;
    geometry.GetBounds(low, high);
    rcVcopy(cfg.bmin, &low.x);
    rcVcopy(cfg.bmax, &high.x);
    // The grid must have cells and stay small enough to build in moments:
    // 2048 x 2048 cells is a 500 m level at 25 cm, far beyond any of the game's.
    const double columnsX = (static_cast<double>(high.x) - low.x) / cfg.cs;
    const double columnsZ = (static_cast<double>(high.z) - low.z) / cfg.cs;
    if (!(columnsX >= 1 && columnsZ >= 1) || columnsX * columnsZ > 2048.0 * 2048.0) {
        // As text straight from the doubles: a level of 1e38 m is no long long.
        auto cells = [](double n) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.6g", n);
            return std::string(buf);
        };
        Log::Error("nav", "NavMeshSurface on " + surface.GetGameObject().GetPath() +
                              ": the level is " + cells(columnsX) + " x " + cells(columnsZ) +
                              " cells at this cell size; no navigation mesh");
        return false;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return true;
}

}  // namespace vk::nav
