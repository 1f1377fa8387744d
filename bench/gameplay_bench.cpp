// The gameplay scene (scene 4) as the headless game runs it: its load, from
// the file to the first frame done (read, parse, prefab expansion, checks,
// instantiation, creation and start steps, the navigation mesh read from its
// bake in assets/navmesh), and one whole frame of it (the world's step with
// physics, navigation, animation and the game's rules, the UI) at each level,
// past the level's start. Medians of five runs.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/services.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/engine_types.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_system.h"
#include "engine/platform/app.h"
#include "engine/platform/platform.h"
#include "engine/scene/build_list.h"
#include "game/game.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGameplayScene = 4;

// A headless game on a fresh data folder at `level`, on the splash screen.
struct Game {
    explicit Game(int level)
        : dir(fs::temp_directory_path() / ("vessik-bench-gameplay-" + std::to_string(::getpid()))) {
        vk::Log::SetEcho(false);
        vk::RegisterEngineTypes();
        game::RegisterTypes();
        vk::Audio::SetAssetDir(VESSIK_ASSET_DIR);
        vk::SetNavMeshAssetDir(VESSIK_ASSET_DIR "/navmesh");
        std::vector<vk::SceneError> errors;
        auto list = vk::ReadBuildList(VESSIK_ASSET_DIR "/scenes/build-list.json", errors);
        if (!list || !errors.empty()) {
            error = "the build list does not read";
            return;
        }
        fs::remove_all(dir);
        vk::AppOptions options;
        options.dataDir = (dir / "data").string();
        app = std::make_unique<vk::App>(options, std::make_unique<vk::HeadlessPlatform>(),
                                        vk::MakeSceneEntries(*list));
        app::InstallServices(*app);
        if (!app->Launch(&error,
                         [level](vk::App& a) { a.GetPrefs().SetInt("CurrentLevel", level); }))
            app.reset();
    }
    ~Game() {
        if (app) app->Kill();
        app.reset();
        vk::SetNavMeshAssetDir("");
        fs::remove_all(dir);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool LoadGameplay() {
        if (!app || !app->GetWorld().LoadSceneNow(kGameplayScene, &error)) return false;
        app->Frame();
        return true;
    }

    fs::path dir;
    std::string error;
    std::unique_ptr<vk::App> app;
};

void BM_GameplaySceneLoad(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)));
    if (!game.app) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!game.LoadGameplay()) {
            state.SkipWithError(game.error.c_str());
            break;
        }
    }
    state.counters["objects"] = static_cast<double>(game.app->GetWorld().GetObjectCount());
    state.counters["navmesh"] = game.app->GetWorld().GetSystem<vk::NavSystem>().HasNavMesh();
}
BENCHMARK(BM_GameplaySceneLoad)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Arg: the level. Two seconds of play first: the level's set-up, its
// opening moves and cutscene start behind it.
void BM_GameplayFrame(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)));
    if (!game.app || !game.LoadGameplay()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    for (int n = 0; n < 120; ++n) game.app->Frame();
    for (auto _ : state) game.app->Frame();
    state.counters["objects"] = static_cast<double>(game.app->GetWorld().GetObjectCount());
}
BENCHMARK(BM_GameplayFrame)
    ->DenseRange(0, 9)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
