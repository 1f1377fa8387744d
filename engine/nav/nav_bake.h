#pragma once
// Navigation meshes baked ahead: a scene's NavMeshSurface names its baked
// mesh (`bakedMesh`, a file <navmesh folder>/<name>.bin), and the build reads
// Recast's polygons from it in place of voxelising the level, when the file
// was baked from the same geometry and settings. Each file holds a key, a
// hash of every number the build starts from (the colliders the surface
// takes in, the voxel settings); a file whose key differs is stale and the
// mesh is built from the scene as if there were none, with an info line.
//
// `vessik_bake_navmesh SCENE OUT` (tools/navmesh) writes one from a scene
// file, as its first frame would build it.

#include <string>
#include <string_view>

namespace vk {

class World;

// The folder of baked meshes (the app sets <assets>/navmesh at launch);
// empty: no surface reads a baked mesh, every one is built.
void SetNavMeshAssetDir(std::string dir);
const std::string& GetNavMeshAssetDir();

enum class BakedNavMesh {
    kFresh,    // baked from what the world's surface would build from now
    kStale,    // baked from other geometry or settings
    kMissing,  // no file, or not one that can be read
};

// Builds the mesh of the world's one NavMeshSurface from its colliders as
// they are and writes it to `path`; false with the reason.
bool BakeNavMesh(World& world, const std::string& path, std::string& error);
// Whether the file at `path` is the bake of the world's surface as it is.
BakedNavMesh CheckBakedNavMesh(World& world, const std::string& path);

}  // namespace vk
