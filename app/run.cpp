#include "app/run.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/script/runner.h"
#include "app/services.h"
#include "app/window.h"
#include "app/window_run.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/nav/nav_bake.h"
#include "engine/platform/app.h"
#include "engine/platform/data_lock.h"
#include "engine/scene/build_list.h"
#include "game/game.h"
#include "sdk/analytics/local_analytics.h"
#include "sdk/analytics/report.h"
#include "sdk/services.h"

#ifndef VESSIK_ASSET_DIR
#define VESSIK_ASSET_DIR "assets"
#endif

namespace app {
namespace {

// The signal that asked the game to stop; 0 while none has.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) {
    stopSignal = signal;
}

// Ctrl-C, a kill and a closed terminal all quit the game cleanly, with its save.
void CatchStopSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, OnStopSignal);
}

// A play script's own fresh data folder, removed when the run ends.
struct ScratchFolder {
    std::string path;

    // In $TMPDIR, else /tmp.
    bool Make() {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "vessik-script-XXXXXX").string();
        if (ec) pattern = "/tmp/vessik-script-XXXXXX";
        if (!mkdtemp(pattern.data())) return false;
        path = pattern;
        return true;
    }
    void Remove() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
        path.clear();
    }
    ~ScratchFolder() { Remove(); }
};

// One game per data folder, from before anything in it is read or written to
// the end of the process. False when another copy plays on it.
bool LockDataDir(vk::DataLock& lock, const std::string& dir) {
    std::string error;
    long holder = 0;
    switch (lock.Take(dir, error, holder)) {
        case vk::DataLock::Result::Locked:
            return true;
        case vk::DataLock::Result::InUse:
            vk::Log::Error("app", "the data folder " + dir +
                                      " is in use by another copy of the game (" +
                                      (holder > 0 ? "pid " + std::to_string(holder)
                                                  : std::string("its pid not written yet")) +
                                      ")");
            return false;
        case vk::DataLock::Result::Failed:
            break;
    }
    // A folder that takes no lock file takes no saves either: the game plays
    // on, and its saves fail and say so as they would have.
    vk::Log::Error("app",
                   "cannot lock the data folder: " + error + "; playing on without the lock");
    return true;
}

std::string GetAssetDir(const Options& options) {
    if (!options.assets.empty()) return options.assets;
    const char* env = std::getenv("VESSIK_ASSETS");
    return env && *env ? env : VESSIK_ASSET_DIR;
}

void PrintErrors(const std::vector<vk::SceneError>& errors) {
    for (const vk::SceneError& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
}

// The build list and the game's own expectations of it.
std::optional<vk::BuildList> ReadGameBuildList(const std::string& assets,
                                               std::vector<vk::SceneError>& errors) {
    const std::string path = assets + "/scenes/build-list.json";
    std::optional<vk::BuildList> list = vk::ReadBuildList(path, errors);
    if (list) {
        std::vector<vk::SceneError> more = game::CheckBuildList(*list, path);
        errors.insert(errors.end(), more.begin(), more.end());
    }
    return list;
}

int Check(const std::string& assets) {
    std::vector<vk::SceneError> errors;
    std::optional<vk::BuildList> list = ReadGameBuildList(assets, errors);
    if (list) {
        std::vector<vk::SceneError> more = vk::CheckAssets(*list);
        errors.insert(errors.end(), more.begin(), more.end());
    }
    PrintErrors(errors);
    if (!errors.empty()) {
        std::fprintf(stderr, "vessik --check: %zu error%s\n", errors.size(),
                     errors.size() == 1 ? "" : "s");
        return 2;
    }
    std::printf("vessik --check: %zu scenes and their prefabs are fine\n", list->scenes.size());
    return 0;
}

// `vessik analytics`: what the queue in the data folder says.
int ReportAnalytics(const Options& options) {
    const std::string dataDir =
        options.dataDir.empty() ? vk::App::GetDefaultDataDir() : options.dataDir;
    const std::string path = sdk::GetQueuePath(dataDir);
    sdk::QueueReport report;
    std::string error;
    if (!sdk::ReadQueueReport(path, report, error)) {
        std::fprintf(stderr, "vessik analytics: %s\n", error.c_str());
        return 2;
    }
    std::fputs(sdk::FormatQueueReport(report).c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "vessik analytics: the report could not be written\n");
        return 1;
    }
    return 0;
}

// The window where a display exists; null, with an info line saying why, where none does.
std::unique_ptr<GameWindow> OpenWindow(const std::string& assets, const Options& options) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(x11 && *x11) && !(wayland && *wayland)) {
        vk::Log::Info("app", "no display here: running headless");
        return nullptr;
    }
    std::string error;
    vk::WindowOptions size;
    size.width = options.windowWidth;
    size.height = options.windowHeight;
    std::unique_ptr<GameWindow> window = GameWindow::Open(assets, error, size);
    if (!window) vk::Log::Info("app", error + ": running headless");
    return window;
}

// A play script on the game, headless or drawn in `window`: the same virtual
// clock either way. A stop signal ends it at the next frame or line.
int RunScript(const Options& options, const std::string& dataDir,
              const std::vector<vk::SceneEntry>& scenes, GameWindow* window) {
    script::RunnerOptions runner;
    runner.dataDir = dataDir;
    runner.fps = options.fps;
    runner.tracePath = options.trace;
    runner.network = options.network;
    runner.makeApp = [&]() {
        return MakeGameApp(options, std::make_unique<vk::HeadlessPlatform>(), true, dataDir,
                           scenes);
    };
    // A demo keeps each frame to its moment on the wall clock, as the game
    // would run on a phone; the virtual clock, and so every result, is the same.
    const double step = 1.0 / options.fps;
    auto start = std::chrono::steady_clock::now();
    int64_t frames = 0;
    auto pace = [&, demo = options.demo] {
        if (!demo) return;
        ++frames;
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(step * static_cast<double>(frames))));
    };
    if (window) {
        // The player's hands stay off the game while a script plays it.
        runner.afterFrame = [window, &pace](vk::App& app) {
            window->PumpEvents(app, false);
            window->Draw(app);
            window->Present();
            pace();
        };
        runner.screenshot = [window](vk::App& app, const std::string& path, std::string& error) {
            window->Draw(app);
            const bool saved = window->SaveFrame(path, error);
            window->Present();
            return saved;
        };
    } else if (options.demo) {
        runner.afterFrame = [&pace](vk::App&) { pace(); };
    }
    runner.countEvents = [](const std::string& id) {
        sdk::Services* services = sdk::Services::GetCurrent();
        return services && services->localAnalytics
                   ? services->localAnalytics->CountDesignEvents(id)
                   : 0;
    };
    runner.stop = [] { return stopSignal != 0; };
    if (options.demo)
        vk::Log::Info("app", "demo: " + options.script + " at the real pace" +
                                 (window ? ", in the window" : ", headless"));
    start = std::chrono::steady_clock::now();
    return script::RunScriptFile(options.script, runner);
}

}  // namespace

std::unique_ptr<vk::App> MakeGameApp(const Options& options, std::unique_ptr<vk::Platform> platform,
                                     bool virtualClock, const std::string& dataDir,
                                     std::vector<vk::SceneEntry> scenes) {
    platform->SetReachability(options.network);
    platform->SetDecimalSeparator(options.decimalSeparator);
    vk::AppOptions appOptions;
    appOptions.virtualClock = virtualClock;
    appOptions.fps = options.fps;
    appOptions.dataDir = dataDir;
    auto app = std::make_unique<vk::App>(appOptions, std::move(platform), std::move(scenes));
    sdk::AdsConfig ads;
    for (const sdk::AdsCommand& command : options.ads) sdk::ApplyAdsCommand(command, ads);
    InstallServices(*app, ads);
    return app;
}

int Run(const Options& options) {
    if (options.analytics) return ReportAnalytics(options);
    vk::RegisterEngineTypes();
    game::RegisterTypes();

    const std::string assets = GetAssetDir(options);
    if (options.check) return Check(assets);
    vk::Audio::SetAssetDir(assets);
    // Scenes whose surface names a baked mesh load it instead of building one.
    vk::SetNavMeshAssetDir(assets + "/navmesh");

    std::vector<vk::SceneError> errors;
    std::optional<vk::BuildList> list = ReadGameBuildList(assets, errors);
    if (!list || !errors.empty()) {
        PrintErrors(errors);
        return 2;
    }
    std::vector<vk::SceneEntry> scenes = vk::MakeSceneEntries(*list);
    if (!options.scene.empty())
        scenes[0] = vk::MakeSceneEntry("Scene", options.scene, list->prefabDir);
    CatchStopSignals();
    Options played = options;
    if (played.demo && played.script.empty()) played.script = assets + "/" + kDemoScript;
    const bool scripted = !played.script.empty();
    std::string dataDir = options.dataDir;
    // Without --data-dir a script plays on a fresh folder of its own: a script
    // never touches the player's saved progress.
    ScratchFolder scratch;
    if (dataDir.empty() && scripted) {
        if (!scratch.Make()) {
            std::perror("vessik: cannot make a data folder for the script");
            return 2;
        }
        dataDir = scratch.path;
    }
    if (dataDir.empty()) dataDir = vk::App::GetDefaultDataDir();
    vk::DataLock lock;
    if (!LockDataDir(lock, dataDir)) return 2;

    std::unique_ptr<GameWindow> window;
    if (!options.headless) window = OpenWindow(assets, options);
    if (!options.screenshot.empty() && !window) {
        std::fprintf(stderr, "vessik: --screenshot needs a window, and none opens here\n");
        return 2;
    }
    if (scripted) {
        const int status = RunScript(played, dataDir, scenes, window.get());
        window.reset();
        scratch.Remove();
        // A script stopped by a signal ends as one, so that a shell running it
        // (a loop over scripts, a CI job) stops too.
        if (const int signal = stopSignal) {
            lock.Release();
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
        return status;
    }

    if (window)
        return RunInWindow(*window, options, std::move(scenes), [] { return stopSignal != 0; });

    // Without a window the game runs headless; without --seconds it keeps
    // to real time so a person can follow it.
    std::unique_ptr<vk::App> game = MakeGameApp(options, std::make_unique<vk::HeadlessPlatform>(),
                                                true, dataDir, std::move(scenes));
    vk::App& app = *game;

    // Scene errors were written as E/ lines on the way.
    if (!app.Launch()) return 2;

    vk::World& world = app.GetWorld();
    const double step = app.GetFrameStep();
    // With a time limit the virtual clock runs as fast as it can; without one
    // each frame waits for its moment on the wall clock.
    const bool paced = !options.seconds.has_value();
    auto next = std::chrono::steady_clock::now();
    while (!stopSignal && !app.GetPlatform().IsQuitRequested()) {
        // The slack absorbs the rounding of summed frame steps.
        if (options.seconds && world.GetClock().GetRealtime() + step * 1e-3 >= *options.seconds)
            break;
        if (paced) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(step));
            std::this_thread::sleep_until(next);
        }
        app.Frame();
    }
    vk::Log::Info("app",
                  "quit after " + std::to_string(world.GetClock().GetFrameCount()) + " frames");
    return app.Quit() ? 0 : 1;
}

}  // namespace app
