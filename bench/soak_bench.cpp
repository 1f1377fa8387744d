// The long soak: the shipped scenes cycled for 300,000 frames in a headless
// app, with the live objects and the resident memory printed every 50 cycles.
// The short one runs in every test run (tests/app/soak_test.cpp).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/services.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/platform/platform.h"
#include "engine/scene/build_list.h"
#include "game/game.h"
#include "tests/support/scene_cycle.h"

namespace {

namespace fs = std::filesystem;

// One cycle count is one pass of CycleScenes, and the reports fall on cycle 1 and then on 50, 100
// and so on up to 600.
constexpr int kCycles = 600;
constexpr int kFramesPerScene = 100;
constexpr int kReportEvery = 50;

void BM_SceneCycleSoak(benchmark::State& state) {
    vk::Log::SetEcho(false);
    vk::RegisterEngineTypes();
    game::RegisterTypes();
    vk::Audio::SetAssetDir(VESSIK_ASSET_DIR);
    std::vector<vk::SceneError> errors;
    auto list = vk::ReadBuildList(VESSIK_ASSET_DIR "/scenes/build-list.json", errors);
    // Nothing has been written to disk yet, so returning here leaves no folder to remove.
    if (!list || !errors.empty()) {
        state.SkipWithError("the build list does not read");
        return;
    }
    const fs::path dir =
        fs::temp_directory_path() / ("vessik-bench-soak-" + std::to_string(::getpid()));
    for (auto _ : state) {
        // Clearing the folder first makes the launch start without data saved by an earlier run.
        fs::remove_all(dir);
        vk::AppOptions options;
        options.dataDir = (dir / "data").string();
        vk::App app(options, std::make_unique<vk::HeadlessPlatform>(), vk::MakeSceneEntries(*list));
        app::InstallServices(app);
        std::string error;
        if (!app.Launch(&error)) {
            state.SkipWithError(error.c_str());
            // Leaves the timed loop but not the function, so the folder is still removed below.
            break;
        }
        vktest::Census first;
        vktest::Census last;
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            if (!vktest::CycleScenes(app, kFramesPerScene, error)) {
                state.SkipWithError(error.c_str());
                // Leaves only the cycle loop: the app still quits.
                break;
            }
            last = vktest::TakeCensus(app.GetWorld());
            // The baseline is taken after one full cycle, so what the first pass creates and keeps
            // does not count as growth.
            if (cycle == 1) first = last;
            if (cycle == 1 || cycle % kReportEvery == 0)
                std::fprintf(stderr, "cycle %d: %s\n", cycle, last.ToString().c_str());
        }
        // The last census was taken inside the loop, so what quitting releases does not lower the
        // gains.
        app.Quit();
        // Each count becomes a double before the subtraction, so a drop shows as a negative gain:
        // 180 after 200 gives -20.
        state.counters["objects_gained"] =
            static_cast<double>(last.liveObjects) - static_cast<double>(first.liveObjects);
        state.counters["components_gained"] =
            static_cast<double>(last.liveComponents) - static_cast<double>(first.liveComponents);
        state.counters["resident_MiB_gained"] =
            static_cast<double>(last.residentBytes - first.residentBytes) / (1024.0 * 1024.0);
    }
    fs::remove_all(dir);
    // Worked out from the constants, not counted while running: 600 * 100 * 5 = 300,000.
    state.counters["frames"] = static_cast<double>(kCycles * kFramesPerScene * 5);
}
// One iteration is already the whole soak, so the count is fixed to keep the library from choosing
// its own.
BENCHMARK(BM_SceneCycleSoak)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
