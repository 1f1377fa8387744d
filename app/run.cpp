#include "app/run.h"

#include <csignal>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "game/game.h"

namespace app {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }

}  // namespace

int Run(const Options& options) {
    game::RegisterTypes();

    // The window front end is not part of this build yet; without one the
    // game runs headless, paced to real time so a person can follow it.
    const bool headless = true;
    if (!options.headless) vk::Log::Info("app", "no window in this build: running headless");

    std::unique_ptr<vk::Platform> platform;
    if (headless) platform = std::make_unique<vk::HeadlessPlatform>();
    else platform = std::make_unique<vk::DesktopPlatform>();
    platform->SetReachability(options.network);

    vk::AppOptions appOptions;
    appOptions.virtualClock = true;
    appOptions.fps = options.fps;
    appOptions.dataDir = options.dataDir;
    vk::App app(appOptions, std::move(platform), game::GetBuildList());

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    std::string error;
    if (!app.Launch(&error)) return 2;

    vk::World& world = app.GetWorld();
    const double step = app.GetFrameStep();
    // With a time limit the virtual clock runs as fast as it can; without one
    // each frame waits for its moment on the wall clock.
    const bool paced = !options.seconds.has_value();
    auto next = std::chrono::steady_clock::now();
    // Frames until the clock has reached the limit; the small slack absorbs
    // the rounding of summed frame steps.
    while (!stopRequested && !app.GetPlatform().IsQuitRequested()) {
        if (options.seconds && world.GetClock().GetRealtime() + step * 1e-3 >= *options.seconds) break;
        if (paced) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(step));
            std::this_thread::sleep_until(next);
        }
        app.Frame();
    }
    vk::Log::Info("app", "quit after " + std::to_string(world.GetClock().GetFrameCount()) + " frames");
    return app.Quit() ? 0 : 1;
}

}  // namespace app
