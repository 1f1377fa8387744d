#pragma once
// The application: one launch of the game. It owns the world, the preference
// store and the platform services, and turns the platform's life events
// (launch, background, foreground, quit, a kill) into the world's steps.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "engine/ui/ui_system.h"

namespace vk {

struct AppOptions {
    // Headless runs use the virtual clock: every frame is exactly 1/fps seconds.
    bool virtualClock = true;
    int fps = 60;
    std::string dataDir;
};

class App {
public:
    App(AppOptions options, std::unique_ptr<Platform> platform, std::vector<SceneEntry> buildList);
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    // An app not quit by then ends as a killed process: no steps, no flush.
    ~App();

    // The app that is running; game code reaches the services through it.
    static App& Get();
    static App* GetCurrent();

    // Fresh static state, the store read, scene 0 loaded with its creation and
    // start steps. `prepare` runs after the store is read and before scene 0
    // (a play script's preparation lines, observers). False (with the reason)
    // when scene 0 cannot be loaded.
    bool Launch(std::string* error = nullptr, const std::function<void(App&)>& prepare = {});
    // One frame: 1/fps seconds on the virtual clock, else the real time since
    // the last frame. In the background only real time passes.
    void Frame();
    void Frame(double realDelta);

    // Pause notifications to every component; the store is flushed on the way out.
    void SetBackground(bool background);
    bool IsInBackground() const { return background_; }

    // An orderly quit: OnApplicationQuit, every object destroyed with its
    // steps, the store flushed. False when the flush failed.
    bool Quit();
    // The process dies: nothing more runs, unflushed writes are lost.
    void Kill();
    bool IsRunning() const { return launched_ && !ended_; }

    World& GetWorld() { return *world_; }
    UiSystem& GetUi() { return *ui_; }
    AudioSystem& GetAudio() { return *audio_; }
    PrefStore& GetPrefs() { return *prefs_; }
    Platform& GetPlatform() { return *platform_; }
    const AppOptions& GetOptions() const { return options_; }
    double GetFrameStep() const { return 1.0 / options_.fps; }

    // <data dir>: --data-dir, else $XDG_DATA_HOME/vessik, else ~/.local/share/vessik.
    static std::string GetDefaultDataDir();

private:
    AppOptions options_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<World> world_;
    std::unique_ptr<UiSystem> ui_;
    // One per app, so the sound device opens once however often the world is made.
    std::unique_ptr<AudioSystem> audio_;
    std::vector<SceneEntry> buildList_;
    double lastRealTime_ = -1;
    bool launched_ = false;
    bool ended_ = false;
    bool background_ = false;
};

}  // namespace vk
