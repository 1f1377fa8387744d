// The first-person player: one frame of its own work while walking, and a
// headless `walk to` across the test level (frames a second, and how much
// faster than the game's own time it runs).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/script/runner.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/scene/build_list.h"
#include "engine/scene/scene_file.h"
#include "game/game.h"
#include "kits/fps/interactable.h"
#include "kits/fps/mouse_look.h"
#include "kits/fps/player_controller.h"
#include "kits/kit_types.h"

namespace {

namespace fs = std::filesystem;

const std::string kAssets = VESSIK_ASSET_DIR;

vk::GameObject& Box(vk::World& world, vk::Vec3 at, vk::Vec3 size) {
    world.BeginCreation();
    vk::GameObject& o = world.CreateObject("Box");
    o.GetTransform().SetPosition(at);
    o.AddComponent<vk::BoxCollider>().SetSize(size);
    world.EndCreation();
    return o;
}

// The controller's, the view's and the interactor's Update (the mover's sweeps
// and the reticle ray included), walking to and fro in a walled room with
// stairs: the kit's own work of a frame.
void BM_PlayerWalkingFrame(benchmark::State& state) {
    vk::Log::SetEcho(false);
    vk::RegisterEngineTypes();
    vk::RegisterKitTypes();
    vk::World world;
    Box(world, {0, -0.5f, 0}, {40, 1, 40});
    Box(world, {6.25f, 1.5f, 0}, {0.5f, 3, 12});
    Box(world, {-6.25f, 1.5f, 0}, {0.5f, 3, 12});
    for (int n = 0; n < 4; ++n)
        Box(world, {2 + 0.3f * static_cast<float>(n), 0.125f * static_cast<float>(n + 1), 2},
            {0.3f, 0.25f * static_cast<float>(n + 1), 2});
    std::vector<vk::SceneError> errors;
    auto file = vk::SceneFile::LoadPrefab("player", kAssets + "/prefabs", errors);
    if (!file) {
        state.SkipWithError("no player prefab");
        return;
    }
    vk::GameObject* root = file->Instantiate(world).at(0);
    auto& player = *root->GetComponent<vk::PlayerController>();
    auto& look = *root->GetComponent<vk::MouseLook>();
    auto& hands = *root->GetComponentInChildren<vk::Interactor>();
    world.Step(1.0 / 60.0);
    world.GetSystem<vk::InputSystem>().SetAxis(vk::InputSystem::kVertical, 1);
    world.GetSystem<vk::InputSystem>().SetAxis(vk::InputSystem::kHorizontal, 0.3f);
    look.SetLook(90, 0);
    int frame = 0;
    for (auto _ : state) {
        // About turn every second and a half: from wall to wall, over the stairs.
        if (++frame % 90 == 0) look.Turn(180, 0);
        look.Update();
        player.Update();
        hands.Update();
    }
    benchmark::DoNotOptimize(player.GetVelocity());
}
BENCHMARK(BM_PlayerWalkingFrame)->Unit(benchmark::kMicrosecond);

// Counts the frames of a run.
class FrameCounter : public vk::Component {
public:
    static inline int64_t frames = 0;
    void Update() override { ++frames; }
};

// A headless play script walking the test level's marks, around the wall, up
// the stairs and the ramp and across: frames a second, and game seconds a second.
void BM_WalkToAcrossTheLevel(benchmark::State& state) {
    vk::Log::SetEcho(false);
    vk::RegisterEngineTypes();
    game::RegisterTypes();
    vk::Registry::Get().Register<FrameCounter>("FrameCounter");
    const fs::path dir =
        fs::temp_directory_path() / ("vessik-bench-walk-" + std::to_string(::getpid()));
    fs::create_directories(dir / "data");
    std::ifstream in(kAssets + "/../tests/fixtures/scenes/player-level.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    scene.insert(scene.find('[', scene.find("\"objects\"")) + 1,
                 R"({"name": "Counter", "components": [{"type": "FrameCounter"}]},)");
    std::ofstream(dir / "level.json") << scene;
    std::vector<vk::SceneEntry> scenes = {
        vk::MakeSceneEntry("Level", (dir / "level.json").string(), kAssets + "/prefabs")};
    app::script::RunnerOptions options;
    options.dataDir = (dir / "data").string();
    options.makeApp = [&] {
        vk::AppOptions o;
        o.dataDir = options.dataDir;
        return std::make_unique<vk::App>(o, std::make_unique<vk::HeadlessPlatform>(), scenes);
    };
    std::vector<app::script::ScriptError> errors;
    app::script::Script script = app::script::ReadScript(
        "frames 1\nwalk to /Marks/BehindWall\nwalk to /Marks/StairsTop\nwalk to /Marks/RampTop\n"
        "walk to /Marks/Far\nexpect near /Marks/Far 1\n",
        "walk.play", errors);
    FrameCounter::frames = 0;
    for (auto _ : state) {
        app::script::RunResult result = app::script::RunScript(script, options);
        if (result.status != 0) state.SkipWithError(result.message.c_str());
    }
    const double frames = static_cast<double>(FrameCounter::frames);
    state.counters["frames_per_second"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    // Game seconds (60 frames each) per second of the run: above 1 beats walking it by hand.
    state.counters["game_seconds_per_second"] =
        benchmark::Counter(frames / 60.0, benchmark::Counter::kIsRate);
    state.counters["frames_per_walk"] =
        frames / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    fs::remove_all(dir);
}
BENCHMARK(BM_WalkToAcrossTheLevel)->Unit(benchmark::kMillisecond);

}  // namespace
