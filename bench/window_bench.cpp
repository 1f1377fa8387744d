// The game in a window, under Mesa's software renderer: the frame time of a
// 1,000-box scene with UI at 1280 x 720, the cold start to the first frame on
// screen, and the windowed game's peak memory. They need a display: run them
// with bench/window.sh, which gives them a virtual one (Xvfb).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/services.h"
#include "app/window.h"
#include "bench/shipped_game.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/nav/nav_bake.h"
#include "engine/platform/app.h"
#include "engine/platform/platform.h"
#include "engine/scene/build_list.h"
#include "game/game.h"

namespace {

namespace fs = std::filesystem;

// 1,000 boxes in a 40 x 25 grid under a camera, a sun and a ground, with a
// menu's worth of UI over them: a panel, a title and a dozen labelled buttons.
std::string BoxScene() {
    std::string objects =
        R"({"name": "Camera", "transform": {"position": [0, 18, -30], "rotation": [30, 0, 0]},
        "components": [{"type": "Camera"}]},
      {"name": "Sun", "transform": {"rotation": [50, 30, 0]}, "components": [{"type": "Light"}]},
      {"name": "Ground", "transform": {"scale": [5, 1, 5]}, "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "Plane", "color": "#607050"}}]})";
    for (int n = 0; n < 1000; ++n) {
        const int x = n % 40, z = n / 40;
        objects += R"(, {"name": "Box)" + std::to_string(n) + R"(", "transform": {"position": [)" +
                   std::to_string(x * 1.5 - 29) + ", 0.5, " + std::to_string(z * 1.5 - 10) +
                   R"(]}, "components": [{"type": "MeshRenderer", "fields": {"color": [)" +
                   std::to_string(0.3 + 0.7 * (x % 5) / 4.0) + ", 0.4, " +
                   std::to_string(0.3 + 0.7 * (z % 4) / 3.0) + "]}}]}";
    }
    std::string buttons;
    for (int n = 0; n < 12; ++n)
        buttons += R"(, {"name": "Button)" + std::to_string(n) +
                   R"(", "rect": {"anchoredPosition": [)" + std::to_string(-500 + n * 90) +
                   R"(, -250], "sizeDelta": [80, 80]},
          "components": [{"type": "Image", "fields": {"color": "#304050"}}, {"type": "Button"}],
          "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"text": "Level )" +
                   std::to_string(n) + R"(", "fontSize": 20}}]}]})";
    objects += R"(, {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "rect": {"anchorMin": [0, 0.85], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.5]}}]},
        {"name": "Title", "rect": {"anchoredPosition": [0, 310], "sizeDelta": [800, 60]},
         "components": [{"type": "Text", "fields": {"text": "A thousand boxes", "fontSize": 40}}]})" +
               buttons + "]}";
    return R"({"name": "Boxes", "objects": [)" + objects + "]}";
}

fs::path WriteBoxScene() {
    const fs::path path =
        fs::temp_directory_path() / ("vessik-bench-boxes-" + std::to_string(getpid()) + ".json");
    std::ofstream(path) << BoxScene();
    return path;
}

// A window for a window benchmark, or the benchmark skipped with the reason.
std::unique_ptr<app::GameWindow> OpenBenchWindow(benchmark::State& state) {
    vk::Log::SetEcho(false);
    vk::RegisterEngineTypes();
    game::RegisterTypes();
    std::string error;
    std::unique_ptr<app::GameWindow> window = app::GameWindow::Open(VESSIK_ASSET_DIR, error);
    if (!window)
        state.SkipWithError(
            ("no window: " + error + " (bench/window.sh gives it a display)").c_str());
    return window;
}

// A data folder of the benchmark's own, fresh and removed at the end.
struct BenchData {
    explicit BenchData(const std::string& tag)
        : path(fs::temp_directory_path() /
               ("vessik-bench-" + tag + "-" + std::to_string(getpid()))) {
        fs::remove_all(path);
    }
    ~BenchData() { fs::remove_all(path); }
    fs::path path;
};

// The timed loop of every window benchmark: the game's frame, its drawing and
// the swap, waiting each time for the software renderer, which draws on its
// own threads, to finish the frame.
void TimeFrames(benchmark::State& state, app::GameWindow& window, vk::App& game) {
    for (auto _ : state) {
        game.Frame();
        window.Draw(game);
        window.Present();
        window.GetRenderer().Finish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(window.GetRenderer().GetName());
}

// One scene file played alone in the window.
void TimeSceneFile(benchmark::State& state, const std::string& name, const std::string& file) {
    std::unique_ptr<app::GameWindow> window = OpenBenchWindow(state);
    if (!window) return;
    const BenchData data(name);
    vk::AppOptions options;
    options.dataDir = data.path.string();
    vk::App game(options, std::make_unique<vk::HeadlessPlatform>(),
                 {vk::MakeSceneEntry(name, file, std::string(VESSIK_ASSET_DIR) + "/prefabs")});
    std::string error;
    if (!game.Launch(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    TimeFrames(state, *window, game);
    game.Kill();
}

void BM_WindowFrame1000BoxesWithUi(benchmark::State& state) {
    const fs::path scene = WriteBoxScene();
    TimeSceneFile(state, "Boxes", scene.string());
    fs::remove(scene);
}
BENCHMARK(BM_WindowFrame1000BoxesWithUi)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// One frame of the gameplay world's demo (the world, the player with its HUD,
// the touch controls) drawn at 1280 x 720, from the house's door.
void BM_WindowFrameWorldDemo(benchmark::State& state) {
    TimeSceneFile(state, "World", std::string(VESSIK_ASSET_DIR) + "/demo/world-demo.json");
}
BENCHMARK(BM_WindowFrameWorldDemo)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// One frame of the gameplay scene (scene 4) at a level drawn at 1280 x 720,
// two seconds into the level: the world, the player's HUD and the gameplay
// HUD, the touch controls, the minimap's second view.
void BM_WindowFrameGameplay(benchmark::State& state) {
    std::unique_ptr<app::GameWindow> window = OpenBenchWindow(state);
    if (!window) return;
    vkbench::ShippedGame game("gameplay", static_cast<int>(state.range(0)));
    if (!game.LoadGameplay()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    for (int n = 0; n < 120; ++n) game.app->Frame();
    TimeFrames(state, *window, *game.app);
}
BENCHMARK(BM_WindowFrameGameplay)
    ->Arg(0)
    ->Arg(6)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

// Starts `vessik args`; the time until its line `until` on stderr (or its
// end), and its peak resident memory once it ended.
struct Launch {
    double seconds = -1;
    double peakMegabytes = 0;
    int status = -1;
};

Launch RunGame(const std::vector<std::string>& args, const std::string& until,
               bool silent = false) {
    Launch result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        if (silent) setenv("SDL_AUDIODRIVER", "dummy", 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv{const_cast<char*>(VESSIK_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VESSIK_BINARY, argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    std::string seen;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        seen.append(buffer, static_cast<size_t>(n));
        if (result.seconds < 0 && seen.find(until) != std::string::npos)
            result.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
    return result;
}

bool HasDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    state.SkipWithError("no display (bench/window.sh gives it one)");
    return false;
}

// Arg 1: with SDL's silent audio driver, which leaves out the time the
// machine takes to find (or not find) a sound device.
void BM_WindowColdStartToFirstFrame(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    const bool silent = state.range(0) == 1;
    const fs::path data =
        fs::temp_directory_path() / ("vessik-bench-start-" + std::to_string(getpid()));
    double peak = 0;
    for (auto _ : state) {
        Launch run = RunGame({"--data-dir", data.string(), "--seconds", "0"},
                             "first frame on screen", silent);
        if (run.status != 0 || run.seconds < 0) {
            state.SkipWithError("the game did not reach its first frame");
            break;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMegabytes);
    }
    state.counters["peak_MB"] = peak;
    state.SetLabel(silent ? "no sound device probed" : "the machine's sound device");
    fs::remove_all(data);
}
BENCHMARK(BM_WindowColdStartToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

// Peak memory of the windowed game playing for 3 s: the first scene, the
// 1,000-box one, and the gameplay scene at level 6 (a script on it, drawn).
void BM_WindowPeakMemory(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    const fs::path data =
        fs::temp_directory_path() / ("vessik-bench-memory-" + std::to_string(getpid()));
    const fs::path scene = WriteBoxScene();
    const fs::path script =
        fs::temp_directory_path() / ("vessik-bench-memory-" + std::to_string(getpid()) + ".play");
    std::ofstream(script) << "pref set \"CurrentLevel\" 6\nwait 3\n";
    std::vector<std::string> args{"--data-dir", data.string(), "--seconds", "3"};
    if (state.range(0) == 1) args.insert(args.end(), {"--scene", scene.string()});
    if (state.range(0) == 2)
        args = {"--data-dir", data.string(),
                "--scene",    std::string(VESSIK_ASSET_DIR) + "/scenes/4-gameplay.json",
                "--script",   script.string()};
    const std::string until = state.range(0) == 2 ? "passed" : "quit after";
    double peak = 0;
    for (auto _ : state) {
        Launch run = RunGame(args, until);
        if (run.status != 0) {
            state.SkipWithError("the game did not quit cleanly");
            break;
        }
        peak = std::max(peak, run.peakMegabytes);
    }
    state.counters["peak_MB"] = peak;
    state.SetLabel(state.range(0) == 2   ? "the gameplay scene, level 6"
                   : state.range(0) == 1 ? "1,000 boxes with UI"
                                         : "the first scene");
    fs::remove(scene);
    fs::remove(script);
    fs::remove_all(data);
}
BENCHMARK(BM_WindowPeakMemory)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
