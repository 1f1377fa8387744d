#include "app/window_run.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/run.h"
#include "app/services.h"
#include "engine/core/log.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void SaveScreenshot(GameWindow& window, const std::string& path, bool& ok) {
    std::string error;
    if (window.SaveFrame(path, error)) {
        vk::Log::Info("app", "screenshot " + path);
    } else {
        vk::Log::Error("app", "no screenshot: " + error);
        ok = false;
    }
}

}  // namespace

int RunInWindow(GameWindow& window, const Options& options, std::vector<vk::SceneEntry> scenes,
                const std::function<bool()>& stop) {
    std::unique_ptr<vk::App> game = MakeGameApp(options, std::make_unique<vk::DesktopPlatform>(),
                                                false, options.dataDir, std::move(scenes));
    vk::App& app = *game;
    if (!app.Launch()) return 2;

    // The launched scene is the first frame on screen.
    bool screenshotSaved = true;
    window.Draw(app);
    window.Present();
    // Benchmarks time the cold start up to this line.
    vk::Log::Info("app", "first frame on screen");
    vk::World& world = app.GetWorld();
    const double budget = 1.0 / options.fps;
    auto last = Clock::now();
    while (!stop() && !app.GetPlatform().IsQuitRequested()) {
        if (options.seconds && world.GetClock().GetRealtime() + budget * 1e-3 >= *options.seconds)
            break;
        const auto start = Clock::now();
        if (!window.PumpEvents(app, true)) break;
        if (app.IsInBackground()) {
            // Away, only real time passes and nothing is drawn.
            app.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        window.BeginFrame(app, static_cast<float>(std::min(Since(last), 1.0 / 3)));
        last = Clock::now();
        app.Frame();
        window.Draw(app);
        if (window.TakeScreenshotRequest()) {
            std::error_code ignored;
            std::filesystem::create_directories(app.GetOptions().dataDir, ignored);
            // A failed F12 is reported and play goes on.
            bool saved = true;
            SaveScreenshot(window, GetScreenshotPath(app.GetOptions().dataDir), saved);
        }
        window.Present();
        // Without a display's vsync the loop keeps to --fps by itself.
        if (!window.GetWindow().HasVsync()) {
            const double left = budget - Since(start);
            if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
        }
        window.GetOverlay().AddFrameTime(Since(start));
    }
    if (!options.screenshot.empty()) {
        // The state the run ended in, drawn once more to be read back.
        window.Draw(app);
        SaveScreenshot(window, options.screenshot, screenshotSaved);
        window.Present();
    }
    vk::Log::Info("app",
                  "quit after " + std::to_string(world.GetClock().GetFrameCount()) + " frames");
    const bool saved = app.Quit();
    return saved && screenshotSaved ? 0 : 1;
}

}  // namespace app
