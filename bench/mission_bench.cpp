// The gameplay scene's own work in a chase level: one frame of GameManager's
// every-frame step and of the aiming ray's step, with the throw window open,
// in level 6 of the shipped scene 4. The navigation agent's own movement runs
// in the world's step, which is not timed here.

#include <benchmark/benchmark.h>

#include "bench/shipped_game.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/raycast_manager.h"
#include "kits/fps/mouse_look.h"
#include "kits/fps/player_controller.h"

namespace {

constexpr int kChaseLevel = 6;

// state.range(0): the guard's distance in tenths of a unit: 30 walks (beyond
// the chase limit: the agent is only told to stop), 15 runs (the agent is
// given the player as its destination every frame).
void BM_MissionChaseFrame(benchmark::State& state) {
    vkbench::ShippedGame game("mission", kChaseLevel);
    if (!game.LoadGameplay()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    vk::App& app = *game.app;
    for (int n = 0; n < 5; ++n) app.Frame();
    game::GameManager* gm = game::GameManager::instance.Get();
    game::RaycastManager* ray = app.GetWorld().FindObjectOfType<game::RaycastManager>();
    vk::PlayerController* player = gm ? gm->myPlayer.Get() : nullptr;
    vk::GameObject* guard = gm ? gm->enemyGuard.Get() : nullptr;
    if (!gm || !ray || !player || !guard) {
        state.SkipWithError("scene 4 lacks the player, the guard or the ray");
        return;
    }
    // The guard at the distance, to the player's side; the view along the
    // other way, so that the open window's ray never meets the guard.
    guard->SetActive(true);
    const vk::Vec3 feet = player->GetTransform().GetPosition();
    guard->GetTransform().SetPosition(feet +
                                      vk::Vec3{static_cast<float>(state.range(0)) / 10, 0, 0});
    player->GetGameObject().GetComponent<vk::MouseLook>()->SetLook(-90, 0);
    gm->GenrateRaycastForAxe = true;
    for (auto _ : state) {
        gm->Update();
        ray->Update();
    }
    benchmark::DoNotOptimize(gm->axeDistance);
    state.counters["thrown"] = gm->isThrown ? 1 : 0;
    state.counters["failed"] = gm->isLevelFail ? 1 : 0;
}
BENCHMARK(BM_MissionChaseFrame)->Arg(30)->Arg(15)->Unit(benchmark::kMicrosecond);

}  // namespace
