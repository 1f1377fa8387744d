#pragma once
// Private to engine/nav: the third step of a build. Recast's pipeline from the
// geometry to polygons with their height detail: voxelise the triangles and
// fill the boxes' columns, filter what an agent cannot stand on, erode by its
// radius, partition into regions, trace contours, make polygons.

#include <cstdint>
#include <string>

#include "engine/nav/detour.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_internal.h"

namespace vk::nav {

struct PolyMesh {
    Owned<rcPolyMesh> mesh;
    Owned<rcPolyMeshDetail> detail;
};

// False, with an error line naming the step, when a step fails. What Recast
// itself reports goes to our log too (tag "nav").
// With a baked file in the geometry, its polygons when its key is this
// build's (nav_bake.h), else a build.
bool BuildPolyMesh(const rcConfig& cfg, const Geometry& geometry, PolyMesh& out);

// The bake's side (nav_bake.cpp). The key: a hash of the settings and the
// geometry (its baked file's name left out).
uint64_t HashBuildInput(const rcConfig& cfg, const Geometry& geometry);
// False with the reason when the file is missing, damaged or of another key.
bool ReadBakedPolyMesh(const std::string& path, uint64_t key, PolyMesh& out, std::string& why);
bool WriteBakedPolyMesh(const std::string& path, uint64_t key, const PolyMesh& mesh,
                        std::string& error);

}  // namespace vk::nav
