// Bakes a scene's navigation mesh ahead, as its first frame would build it:
//   vessik_bake_navmesh SCENE.json OUT.bin
// The scene's NavMeshSurface reads OUT when its `bakedMesh` names it (a file
// in assets/navmesh); tests/engine/nav/nav_bake_test.cpp fails when a
// committed bake no longer matches its scene.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/engine_types.h"
#include "engine/nav/nav_bake.h"
#include "engine/scene/scene_file.h"
#include "game/game.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vessik_bake_navmesh SCENE.json OUT.bin\n");
        return 2;
    }
    vk::RegisterEngineTypes();
    game::RegisterTypes();
    std::vector<vk::SceneError> errors;
    const std::unique_ptr<vk::SceneFile> file =
        vk::SceneFile::Load(argv[1], std::string(VESSIK_ASSET_DIR) + "/prefabs", errors);
    if (!file) {
        for (const vk::SceneError& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
        return 2;
    }
    vk::World world;
    file->Instantiate(world);
    std::string error;
    if (!vk::BakeNavMesh(world, argv[2], error)) {
        std::fprintf(stderr, "vessik_bake_navmesh: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::printf("%s: baked from %s\n", argv[2], argv[1]);
    return 0;
}
