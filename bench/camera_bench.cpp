// The camera demo (assets/demo/camera-demo.json): one frame of the ball
// rolling down the ramp and along the walls, with the orbit rig on (/1) and
// off (/0); the difference is the rig's own cost, its blocking ray included.
// A fresh world every 600 frames keeps the ball on the same stretch; its
// set-up is not timed.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/engine_types.h"
#include "engine/scene/scene_file.h"
#include "game/camera/third_person_camera.h"
#include "game/game.h"

namespace {

const std::string kAssets = VESSIK_ASSET_DIR;

std::unique_ptr<vk::World> MakeDemo(bool rig) {
    static const std::unique_ptr<vk::SceneFile> file = [] {
        vk::Log::SetEcho(false);
        vk::RegisterEngineTypes();
        game::RegisterTypes();
        std::vector<vk::SceneError> errors;
        return vk::SceneFile::Load(kAssets + "/demo/camera-demo.json", kAssets + "/prefabs",
                                   errors);
    }();
    auto world = std::make_unique<vk::World>();
    if (!file) return world;
    file->Instantiate(*world);
    world->RunStartPhase();
    if (!rig)
        for (game::ThirdPersonCamera* camera : world->FindObjectsOfType<game::ThirdPersonCamera>())
            camera->SetEnabled(false);
    return world;
}

void BM_CameraDemoFrame(benchmark::State& state) {
    const bool rig = state.range(0) != 0;
    std::unique_ptr<vk::World> world = MakeDemo(rig);
    if (world->GetObjectCount() == 0) {
        state.SkipWithError("the camera demo scene did not load");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        if (++frames == 600) {
            state.PauseTiming();
            world->DestroyAll();
            world = MakeDemo(rig);
            frames = 0;
            state.ResumeTiming();
        }
        world->Step(1.0 / 60);
    }
    world->DestroyAll();
}
BENCHMARK(BM_CameraDemoFrame)->Arg(0)->Arg(1);

}  // namespace
