// The gameplay world's demo (assets/demo/world-demo.json: the world prefab,
// the player, the touch controls): its load, from the file on disk to the
// first frame done (read, parse, prefab expansion, checks, instantiation,
// the creation and start steps, the navigation mesh), with the mesh built by
// Recast (/0) and read from its bake (/1); and one headless frame of it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/engine_types.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_system.h"
#include "engine/scene/scene_file.h"
#include "game/game.h"

namespace {

const std::string kAssets = VESSIK_ASSET_DIR;

void Setup() {
    static const bool done = [] {
        vk::Log::SetEcho(false);
        vk::RegisterEngineTypes();
        game::RegisterTypes();
        return true;
    }();
    (void)done;
}

// The scene loaded into a fresh world and its first frame run; empty on a mistake.
std::unique_ptr<vk::World> Load() {
    std::vector<vk::SceneError> errors;
    const std::unique_ptr<vk::SceneFile> file =
        vk::SceneFile::Load(kAssets + "/demo/world-demo.json", kAssets + "/prefabs", errors);
    auto world = std::make_unique<vk::World>();
    if (!file) return nullptr;
    file->Instantiate(*world);
    world->RunStartPhase();
    world->Step(1.0 / 60);
    return world;
}

void BM_WorldDemoLoad(benchmark::State& state) {
    Setup();
    const bool baked = state.range(0) != 0;
    vk::SetNavMeshAssetDir(baked ? kAssets + "/navmesh" : "");
    for (auto _ : state) {
        std::unique_ptr<vk::World> world = Load();
        if (!world || !world->GetSystem<vk::NavSystem>().HasNavMesh()) {
            state.SkipWithError("the world demo did not load with its navigation mesh");
            break;
        }
        state.PauseTiming();
        world->DestroyAll();
        world.reset();
        state.ResumeTiming();
    }
    vk::SetNavMeshAssetDir("");
}
BENCHMARK(BM_WorldDemoLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WorldDemoFrame(benchmark::State& state) {
    Setup();
    vk::SetNavMeshAssetDir(kAssets + "/navmesh");
    std::unique_ptr<vk::World> world = Load();
    vk::SetNavMeshAssetDir("");
    if (!world) {
        state.SkipWithError("the world demo did not load");
        return;
    }
    state.counters["objects"] = static_cast<double>(world->GetObjectCount());
    for (auto _ : state) world->Step(1.0 / 60);
    world->DestroyAll();
}
BENCHMARK(BM_WorldDemoFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
