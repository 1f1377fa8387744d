// The gameplay scene (scene 4) as the headless game runs it: its load, from
// the file to the first frame done (read, parse, prefab expansion, checks,
// instantiation, creation and start steps, the navigation mesh read from its
// bake in assets/navmesh), and one whole frame of it (the world's step with
// physics, navigation, animation and the game's rules, the UI) at each level,
// past the level's start. Medians of five runs.

#include <benchmark/benchmark.h>

#include "bench/shipped_game.h"
#include "engine/nav/nav_system.h"

namespace {

using Game = vkbench::ShippedGame;

void BM_GameplaySceneLoad(benchmark::State& state) {
    Game game("gameplay", static_cast<int>(state.range(0)));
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
    Game game("gameplay", static_cast<int>(state.range(0)));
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
