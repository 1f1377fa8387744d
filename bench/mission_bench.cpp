// The gameplay scene's own work in a chase level: one frame of GameManager's
// every-frame step and of the aiming ray's step, with the throw window open,
// in level 6 of the shipped scene 4. The navigation agent's own movement runs
// in the world's step, which is not timed here.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/services.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/platform/app.h"
#include "engine/platform/platform.h"
#include "engine/scene/build_list.h"
#include "game/game.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/raycast_manager.h"
#include "kits/fps/mouse_look.h"
#include "kits/fps/player_controller.h"

namespace {

namespace fs = std::filesystem;

constexpr int kChaseLevel = 6;

// state.range(0): the guard's distance in tenths of a unit: 30 walks (beyond
// the chase limit: the agent is only told to stop), 15 runs (the agent is
// given the player as its destination every frame).
void BM_MissionChaseFrame(benchmark::State& state) {
    vk::Log::SetEcho(false);
    vk::RegisterEngineTypes();
    game::RegisterTypes();
    vk::Audio::SetAssetDir(VESSIK_ASSET_DIR);
    std::vector<vk::SceneError> errors;
    auto list = vk::ReadBuildList(VESSIK_ASSET_DIR "/scenes/build-list.json", errors);
    if (!list || !errors.empty()) {
        state.SkipWithError("the build list does not read");
        return;
    }
    const fs::path dir =
        fs::temp_directory_path() / ("vessik-bench-mission-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    vk::AppOptions options;
    options.dataDir = (dir / "data").string();
    vk::App app(options, std::make_unique<vk::HeadlessPlatform>(), vk::MakeSceneEntries(*list));
    app::InstallServices(app);
    std::string error;
    if (!app.Launch(&error, [](vk::App& a) { a.GetPrefs().SetInt("CurrentLevel", kChaseLevel); }) ||
        !app.GetWorld().LoadSceneNow(4, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    app.GetWorld().RunStartPhase();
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
    app.Quit();
    fs::remove_all(dir);
}
BENCHMARK(BM_MissionChaseFrame)->Arg(30)->Arg(15)->Unit(benchmark::kMicrosecond);

}  // namespace
